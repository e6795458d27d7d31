// PackerZipCallBack: the work item of one archive in an extraction run.
#pragma once

#include <functional>
#include <string>

#include "update/up_zip_struct.h"

namespace quendra {

struct PackerZipCallBack {
    // Unpacks fileName into outPutPath; the extraction service's is UpZipStruct::UnzipFile with the
    // archive password, tests put their own in its place.
    using Unpacker = std::function<bool(const PackerZipCallBack&)>;

    std::string fileName;    // full path of the archive; empty for a refused name, which fails
    std::string outPutPath;  // target folder
    UpZipStruct::ProgressAction callBack;
    std::function<void(int)> finishCallBack;  // unpacked and the archive deleted
    std::function<void(int)> failCallBack;    // not unpacked; the archive is kept
    int index = 0;           // position in the run's zipNames

    // On a pool thread: unpack, then delete the archive before reporting, so a caller woken by
    // the run's finish never sees an archive left behind. Exactly one of the two actions is called.
    void Run(const Unpacker& unpacker) const;
};

}  // namespace quendra
