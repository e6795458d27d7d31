// Scheduling, progress and completion of one extraction run.
#include "update/up_zip_class.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/log.h"
#include "update/safe_path.h"
#include "update/un_zip_manager.h"

namespace quendra {

// Schedules the archives of one run and merges their progress and outcomes. Start posts Begin,
// which calls Schedule to fill the free places; each item ends in Finished, which schedules again,
// or in Failed, which stops further starts. The state under lock_ decides which thread ends the
// run, and the callbacks are called after it is released. Items hold the run by shared_ptr, so it
// lives until its last item is gone and must itself be owned by one.
UpZipClass::UpZipClass(std::vector<std::string> names, ProgressAction progress, FinishAction finish,
                       FailAction fail, PackerZipCallBack::Unpacker unpacker)
    : count(static_cast<int>(names.size())),
      callBack(std::move(progress)),
      finishCallBack(std::move(finish)),
      failCallBack(std::move(fail)),
      zipNames(std::move(names)),
      groups(static_cast<int>(zipNames.size())),
      gGrocess(zipNames.size()),
      everyAllot(groups > 0 ? 1.0 / groups : 1.0),
      unpacker_(std::move(unpacker)) {}

void UpZipClass::Start() {
    UnZipManager::Post([self = shared_from_this()] { self->Begin(); });
}

void UpZipClass::Begin() {
    std::error_code ec;
    std::filesystem::create_directories(UnZipManager::dataPath(), ec);
    std::filesystem::create_directories(UnZipManager::ResourcesPath(), ec);
    if (groups == 0) {
        // Nothing to unpack is a finished run; the callers wait for this call.
        {
            std::lock_guard guard(lock_);
            ended = true;
        }
        ReportTotal(1.0);
        if (finishCallBack) finishCallBack();
        return;
    }
    Schedule();
}

void UpZipClass::Schedule() {
    std::vector<PackerZipCallBack> items;
    {
        std::lock_guard guard(lock_);
        // A failure can slip in between Finished releasing the lock and this call; the check keeps
        // a new archive from starting after it.
        if (!failedNames.empty()) return;
        // Fixed before the loop, which changes both counters. With 5 archives the first call gives
        // 0 + 3 - 0 and starts 0 to 2; after one finishes, 3 + 3 - 2 = 4 starts only index 3.
        int end = std::min(curPos + UnZipManager::MaxUpZipNum - noFreeCnt, groups);
        const std::string root = UnZipManager::UtilPath();
        for (int index = curPos; index < end; ++index) {
            curPos += 1;
            noFreeCnt += 1;
            const std::string& name = zipNames[static_cast<size_t>(index)];
            PackerZipCallBack item;
            // Names come from list files a server sends: one leaving the data folder is never
            // opened, let alone deleted.
            if (auto file = SafePath::Resolve(root, name)) {
                item.fileName = *file;
            } else {
                Log::Error("[ZipUtility.UnzipFile]: " + SafePath::Printable(name) + ": the archive lies outside " +
                           root + ", refused");
            }
            item.outPutPath = UnZipManager::OutputFolderFor(name);
            item.index = index;
            items.push_back(std::move(item));
        }
    }
    for (auto& item : items) {
        auto self = shared_from_this();
        item.callBack = [self](double p, int index) { self->Progress(p, index); };
        item.finishCallBack = [self](int index) { self->Finished(index); };
        item.failCallBack = [self](int index) { self->Failed(index); };
        UnZipManager::Post([self, item = std::move(item)] { item.Run(self->unpacker_); });
    }
}

void UpZipClass::Progress(double p, int index) {
    auto& slot = gGrocess[static_cast<size_t>(index)];
    double share = everyAllot * std::clamp(p, 0.0, 1.0);
    double old = slot.load();
    // Raises the slot but never lowers it; a failed exchange reloads old and compares again. With
    // 4 archives, half of one is a share of 0.125.
    while (share > old && !slot.compare_exchange_weak(old, share)) {
    }
    double sum = 0;
    for (const auto& g : gGrocess) sum += g.load();
    ReportTotal(std::min(1.0, sum));
}

void UpZipClass::ReportTotal(double total) {
    std::lock_guard guard(progressLock_);
    // Sums are made outside this lock, so an older, smaller one can arrive late and is dropped.
    // Equal totals are still reported.
    if (total < reported_) return;
    reported_ = total;
    if (callBack) callBack(total);
}

void UpZipClass::Finished(int index) {
    bool again = false, finish = false, fail = false;
    std::vector<std::string> failed;
    {
        std::lock_guard guard(lock_);
        count -= 1;
        noFreeCnt -= 1;
        // After a failure, the last archive in flight reports it, even if that one succeeded.
        if (!failedNames.empty()) {
            fail = noFreeCnt == 0 && !ended;
        } else if (count >= 1) {
            again = true;
        } else {
            finish = !ended;
        }
        ended = ended || fail || finish;
        if (fail) failed = failedNames;
    }
    if (again) Schedule();
    if (finish) {
        // The shares may add up to slightly less than 1: ten times 0.1 sums to 0.9999999999999999.
        ReportTotal(1.0);
        if (finishCallBack) finishCallBack();
    }
    if (fail && failCallBack) failCallBack(failed);
}

// Leaves count alone, since it is the failed name that rules out a finish. If others are still in
// flight, the last of them makes the report.
void UpZipClass::Failed(int index) {
    bool fail = false;
    std::vector<std::string> failed;
    {
        std::lock_guard guard(lock_);
        noFreeCnt -= 1;
        failedNames.push_back(zipNames[static_cast<size_t>(index)]);
        fail = noFreeCnt == 0 && !ended;
        ended = ended || fail;
        if (fail) failed = failedNames;
    }
    if (fail && failCallBack) failCallBack(failed);
}

}  // namespace quendra
