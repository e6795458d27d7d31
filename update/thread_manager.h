// ThreadManager ("ThreadManager"): the download thread. It takes jobs from a queue and runs one
// whole-file download per "UpdateDownload" job (url, path and optionally the expected MD5) on its
// own thread. Each event goes to the single listener slot from the transfer's callback, on the
// download thread (the listener must only record, under its own lock), and out as a notification
// on the main thread at the start of the next frame, in the order the events happened.
// A finished file is renamed into place without a sync of its own: whoever relies on a batch
// of them makes it durable at once (SyncFiles) first, as the full update does.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/atomic_file.h"
#include "engine/core/hand_off.h"
#include "engine/net/web_request.h"
#include "engine/net/web_session.h"
#include "framework/base.h"
#include "framework/noti_const.h"
#include "framework/thread_event.h"
#include "update/down_load_helper.h"

namespace quendra {

class ThreadManager : public Manager {
    QUENDRA_COMPONENT(ThreadManager)
public:
    using Listener = std::function<void(const NotiData&)>;
    // Delivered with the local path when a download fails, times out or answers other than 200.
    static constexpr const char* kUpdateDownloadFailed = "UpdateDownloadFailed";

    ThreadManager();
    ~ThreadManager() override;

    // Any thread: `listener` replaces the slot for every later event; `ev` joins the queue.
    void AddEvent(ThreadEvent ev, Listener listener);

    // No byte for this long fails a download (read when its job starts).
    std::atomic<double> stallTimeoutSeconds{DownLoadHelper::defaultStallTimeoutSeconds};

    std::string currDownFile() const;
    bool threadRunning() const { return thread.joinable(); }
    size_t queuedEvents() const;

    void Start() override;
    void OnDestroy() override;

private:
    struct Reports;  // events waiting for the main thread

    void ThreadLoop();
    // Main thread, from the hand-off.
    void DeliverReports();
    // `work` counts the job until its last event is delivered (a download hands it on).
    void RunJob(const ThreadEvent& ev, std::optional<HandOff::Work>& work);
    // Starts the transfer on the download thread's session; its hooks report as it moves. A
    // non-empty `md5` must match the received bytes before they replace the file.
    void OnDownloadFile(const std::string& url, const std::string& path, const std::string& md5,
                        std::optional<HandOff::Work> work);
    // On the reporting thread: the listener at once; the notification, and the end of `work`,
    // at the start of the next frame.
    void OnSyncEvent(NotiData data, std::optional<HandOff::Work> work = std::nullopt);
    void Stop();

    std::thread thread;
    std::atomic<bool> stop_{false};
    mutable std::mutex m_lockObject;  // guards events, func, currDownFile_ and the thread's wake-up
    std::condition_variable wake_;
    bool pumping_ = false;  // under m_lockObject: the thread sleeps in the session, not on wake_
    std::deque<ThreadEvent> events;
    std::deque<HandOff::Work> eventWork_;  // one per queued event
    Listener func;
    std::string currDownFile_;
    std::chrono::steady_clock::time_point sw;  // start of the current download
    std::mutex deliverLock_;  // held while the listener runs
    bool delivering_ = true;  // under deliverLock_; false once the manager stops
    std::shared_ptr<Reports> reports_;
    std::unique_ptr<WebSession> session_;  // the download thread drives its transfers on it
    UnnamedFile spare_;  // download thread: made after a download, for the next one
    std::thread::id threadId_;  // the download thread's own, written and read there only
};

// Provides the "ThreadManager" slot of the start command and registers the component type.
void OpenUpdateDownloads();

}  // namespace quendra
