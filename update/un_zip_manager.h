// UnZipManager: unpacks archives lying in the data folder on a thread pool, three at a time, each
// into "data", "Resources" or the data folder itself by its name, deleting each once unpacked.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "update/up_zip_class.h"

namespace quendra {

class UnZipManager {
public:
    static constexpr int MaxUpZipNum = 3;

    // The data folder (Util::DataPath) as it was at first use, ending in "/".
    static std::string UtilPath();
    static std::string dataPath();       // UtilPath + "data"
    static std::string ResourcesPath();  // UtilPath + "Resources"

    // Starts a run over names relative to the data folder, with the archive password, and returns
    // at once. See UpZipClass for when and where the actions are called; an empty list finishes.
    static void UnZip(std::vector<std::string> zipNames, UpZipClass::ProgressAction callBack,
                      UpZipClass::FinishAction finishCallBack, UpZipClass::FailAction failCallBack = {});

    // UtilPath + "data" when the name contains "data", else + "Resources" when it contains
    // "Resources", else UtilPath (case-sensitive, in that order).
    static std::string OutputFolderFor(const std::string& zipName);

    // Runs `work` on the pool; an exception it throws is logged, never propagated.
    static void Post(std::function<void()> work);
    // Blocks until every queued and running item is done and stops the pool's threads; a later
    // Post starts new ones. For the process's end and tests. The shell context's reset does the
    // same and forgets UtilPath, so the next use reads the data folder again.
    static void Shutdown();
};

}  // namespace quendra
