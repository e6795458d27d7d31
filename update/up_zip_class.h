// UpZipClass: one extraction run — at most UnZipManager::MaxUpZipNum archives in flight, the
// next started as one finishes, progress combined over all archives.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "update/packer_zip_call_back.h"

namespace quendra {

class UpZipClass : public std::enable_shared_from_this<UpZipClass> {
public:
    using ProgressAction = std::function<void(double)>;
    using FinishAction = std::function<void()>;
    using FailAction = std::function<void(const std::vector<std::string>& failedNames)>;

    // Every action runs on a pool thread. Exactly one of finishCallBack (every archive unpacked and
    // deleted, after a last progress of 1) and failCallBack (once the archives in flight have
    // settled after the first failure; later archives are not started) is called, once.
    // callBack calls are serialised and never decrease; they must not block.
    UpZipClass(std::vector<std::string> zipNames, ProgressAction callBack, FinishAction finishCallBack,
               FailAction failCallBack, PackerZipCallBack::Unpacker unpacker);

    // Queues the run's first step on the pool and returns.
    void Start();

private:
    void Begin();
    void Schedule();
    void Progress(double p, int index);
    void Finished(int index);
    void Failed(int index);
    void ReportTotal(double total);

    std::mutex lock_;  // guards curPos, noFreeCnt, count, failedNames, ended
    int curPos = 0;
    int noFreeCnt = 0;
    int count = 0;
    std::vector<std::string> failedNames;
    bool ended = false;

    ProgressAction callBack;
    FinishAction finishCallBack;
    FailAction failCallBack;
    const std::vector<std::string> zipNames;
    const int groups;
    std::vector<std::atomic<double>> gGrocess;  // written by each archive's own thread
    const double everyAllot;
    PackerZipCallBack::Unpacker unpacker_;

    std::mutex progressLock_;  // orders callBack calls
    double reported_ = 0;
};

}  // namespace quendra
