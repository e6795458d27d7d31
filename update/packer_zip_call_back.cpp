// One archive of an extraction run.
#include "update/packer_zip_call_back.h"

#include <exception>
#include <filesystem>

#include "engine/core/log.h"

namespace quendra {

void PackerZipCallBack::Run(const Unpacker& unpacker) const {
    bool ok = false;
    try {
        ok = !fileName.empty() && unpacker(*this);
    } catch (const std::exception& e) {
        // Nothing may escape a pool thread; the run hears of it as a failed archive.
        Log::Error(std::string("[ZipUtility.UnzipFile]: ") + fileName + ": " + e.what());
    }
    if (!ok) {
        if (failCallBack) failCallBack(index);
        return;
    }
    std::error_code ec;
    std::filesystem::remove(fileName, ec);
    if (ec) Log::Warning("cannot delete the unpacked archive " + fileName + ": " + ec.message());
    if (finishCallBack) finishCallBack(index);
}

}  // namespace quendra
