// ZipUtils: synchronous ZIP writing (deflate level 6, optional PKWARE entry password) from files
// and folders, and unpacking from a file, bytes or a stream, with optional callback objects.
#pragma once

#include <cstddef>
#include <istream>
#include <span>
#include <string>
#include <vector>

#include "update/zip_output_stream.h"
#include "update/zip_unpacker.h"

namespace quendra {

class ZipUtils {
public:
    using ZipEntry = ZipEntryInfo;

    class ZipCallback {
    public:
        virtual ~ZipCallback() = default;
        virtual bool OnPreZip(const ZipEntry& entry) { return true; }  // false leaves the entry out
        virtual void OnPostZip(const ZipEntry& entry) {}
        virtual void OnFinished(bool result) {}
    };

    class UnzipCallback {
    public:
        virtual ~UnzipCallback() = default;
        virtual bool OnPreUnzip(const ZipEntry& entry) { return true; }  // false skips the entry
        virtual void OnPostUnzip(const ZipEntry& entry) {}
        virtual void OnFinished(bool result) {}
    };

    using ZipOutputStream = quendra::ZipOutputStream;

    static constexpr std::size_t kUnzipBufferSize = 1024;

    // Every callback may be null. All answer false with one error line tagged
    // "[ZipUtility.ZipFile]: ", "[ZipUtility.ZipDirectory]: " or "[ZipUtility.UnzipFile]: ".
    // A failed Zip leaves no output file behind.
    [[nodiscard]] static bool Zip(const std::vector<std::string>& _fileOrDirectoryArray,
                                  const std::string& _outputPathName, const std::string& _password,
                                  ZipCallback* _zipCallback);
    [[nodiscard]] static bool ZipFile(const std::string& _filePathName, const std::string& _parentRelPath,
                                      ZipOutputStream& _zipOutputStream, ZipCallback* _zipCallback);
    [[nodiscard]] static bool ZipDirectory(const std::string& _path, const std::string& _parentRelPath,
                                           ZipOutputStream& _zipOutputStream, ZipCallback* _zipCallback);

    [[nodiscard]] static bool UnzipFile(const std::string& _filePathName, const std::string& _outputPath,
                                        const std::string& _password, UnzipCallback* _unzipCallback);
    [[nodiscard]] static bool UnzipFile(std::span<const std::byte> _fileBytes, const std::string& _outputPath,
                                        const std::string& _password, UnzipCallback* _unzipCallback);
    [[nodiscard]] static bool UnzipFile(std::istream* _inputStream, const std::string& _outputPath,
                                        const std::string& _password, UnzipCallback* _unzipCallback);
};

}  // namespace quendra
