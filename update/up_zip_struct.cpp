// Unpacking one archive of an extraction run.
#include "update/up_zip_struct.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "engine/core/log.h"
#include "update/zip_input_source.h"
#include "update/zip_unpacker.h"

namespace quendra {
namespace {

// Unpacks one archive from a path, a block of bytes or a stream, blocking until it is done. The
// three UnzipFile forms check their arguments, wrap the input in a ZipInputSource and share
// Unpack, which turns byte counts into fractions for the callback. A false result passes through
// Failed first.
constexpr const char* kTag = "[ZipUtility.UnzipFile]: ";

// Reports the archive as fully consumed, so in a run's combined progress a failed archive still
// fills its share.
bool Failed(const UpZipStruct::ProgressAction& callBack, int index) {
    if (callBack) callBack(1.0, index);
    return false;
}

bool Unpack(ZipInputSource& source, const std::string& label, const std::string& outputPath,
            const std::string& password, const UpZipStruct::ProgressAction& callBack, int index) {
    ZipUnpackHooks hooks;
    hooks.bufferSize = UpZipStruct::kBufferSize;
    if (callBack) {
        // Captures by reference, so the hook is valid only while this call runs.
        hooks.chunk = [&](std::uint64_t consumed, std::uint64_t total) {
            // 2048 of 8192 bytes report 0.25; a total of 0 reports 1.0 instead of dividing by
            // zero.
            callBack(total ? static_cast<double>(consumed) / static_cast<double>(total) : 1.0, index);
        };
    }
    return UnpackArchive(source, label, outputPath, password, hooks);
}

}  // namespace

bool UpZipStruct::UnzipFile(const std::string& filePathName, const std::string& outputPath,
                            const std::string& password, const ProgressAction& callBack, int index) {
    if (filePathName.empty() || outputPath.empty()) return Failed(callBack, index);
    std::ifstream in(filePathName, std::ios::binary);
    if (!in) {
        Log::Error(kTag + filePathName + ": cannot open the archive: " + std::strerror(errno));
        return Failed(callBack, index);
    }
    ZipInputSource source(in);
    if (!Unpack(source, filePathName, outputPath, password, callBack, index)) return Failed(callBack, index);
    return true;
}

bool UpZipStruct::UnzipFile(std::span<const std::byte> fileBytes, const std::string& outputPath,
                            const std::string& password, const ProgressAction& callBack, int index) {
    // Only the folder is checked here; empty bytes go on to the unpacker.
    if (outputPath.empty()) return Failed(callBack, index);
    ZipInputSource source(fileBytes);
    if (!Unpack(source, "<bytes>", outputPath, password, callBack, index)) return Failed(callBack, index);
    return true;
}

bool UpZipStruct::UnzipFile(std::istream* inputStream, const std::string& outputPath, const std::string& password,
                            const ProgressAction& callBack, int index) {
    if (!inputStream || outputPath.empty()) return Failed(callBack, index);
    ZipInputSource source(*inputStream);
    if (!Unpack(source, "<stream>", outputPath, password, callBack, index)) return Failed(callBack, index);
    return true;
}

}  // namespace quendra
