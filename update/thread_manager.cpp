// The download thread: job queue, whole-file downloads and event delivery.
#include "update/thread_manager.h"

#include <any>
#include <condition_variable>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "framework/controller.h"
#include "framework/manager_list.h"
#include "framework/util.h"
#include "update/down_load_helper.h"

namespace quendra {

// Events for the main thread, from the loader's thread (transfers) and the download thread (jobs).
struct ThreadManager::Reports {
    // A job's last report carries its work count, which ends once the listener has seen it.
    struct Report {
        NotiData data;
        std::optional<HandOff::Work> work;
    };
    explicit Reports(std::function<void()> deliver) : ready(std::move(deliver)) {}

    std::mutex mutex;
    std::deque<Report> pending;
    bool closed = false;
    HandOff::Channel ready;

    // Progress leaves a waiting frame loop asleep (the next frame shows it soon enough, and a
    // stream of it must not make frames race); a job's last event wakes it.
    void Push(NotiData d, std::optional<HandOff::Work> work = std::nullopt) {
        const bool wake = work.has_value();
        {
            std::lock_guard lock(mutex);
            // After the manager stopped nobody delivers it: the count ends here.
            if (closed) return;
            pending.push_back({std::move(d), std::move(work)});
        }
        ready.Signal(wake);
    }
    std::deque<Report> Take() {
        std::lock_guard lock(mutex);
        return std::exchange(pending, {});
    }
    void Close() {
        std::deque<Report> dropped;
        {
            std::lock_guard lock(mutex);
            closed = true;
            dropped.swap(pending);
        }
        ready.Close();
    }
};

namespace {

std::string ParamText(const ThreadEvent& ev, size_t i) {
    if (i >= ev.evParams.size()) throw std::runtime_error("Thread event " + ev.Key + ": parameter " + std::to_string(i) + " is missing");
    const std::any& a = ev.evParams[i];
    if (auto s = std::any_cast<std::string>(&a)) return *s;
    if (auto c = std::any_cast<const char*>(&a)) return *c ? *c : "";
    if (auto v = std::any_cast<std::string_view>(&a)) return std::string(*v);
    throw std::runtime_error("Thread event " + ev.Key + ": parameter " + std::to_string(i) + " is not text");
}

std::string SpeedText(std::int64_t bytes, std::chrono::steady_clock::time_point start) {
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The first piece can arrive within the clock's resolution.
    seconds = std::max(seconds, 0.001);
    char text[64];
    std::snprintf(text, sizeof text, "%.2f kb/s", static_cast<double>(bytes) / 1024.0 / seconds);
    return text;
}

}  // namespace

ThreadManager::ThreadManager() : reports_(std::make_shared<Reports>([this] { DeliverReports(); })) {}

ThreadManager::~ThreadManager() { Stop(); }

void ThreadManager::AddEvent(ThreadEvent ev, Listener listener) {
    {
        std::lock_guard lock(m_lockObject);
        func = std::move(listener);
        events.push_back(std::move(ev));
        eventWork_.emplace_back();
    }
    wake_.notify_one();
}

std::string ThreadManager::currDownFile() const {
    std::lock_guard lock(m_lockObject);
    return currDownFile_;
}

size_t ThreadManager::queuedEvents() const {
    std::lock_guard lock(m_lockObject);
    return events.size();
}

void ThreadManager::Start() {
    if (!thread.joinable() && !stop_) thread = std::thread([this] { ThreadLoop(); });
}

void ThreadManager::OnDestroy() { Stop(); }

void ThreadManager::Stop() {
    {
        std::lock_guard lock(m_lockObject);
        stop_ = true;
    }
    wake_.notify_one();
    if (thread.joinable()) thread.join();
    // The thread is gone: its transfers and queued jobs are dropped without further events.
    for (auto& t : transfers_) t->Abort();
    transfers_.clear();
    reports_->Close();
    std::lock_guard lock(m_lockObject);
    events.clear();
    eventWork_.clear();
}

// Sleeps until a job is queued or the manager stops: an idle download thread never wakes.
void ThreadManager::ThreadLoop() {
    for (;;) {
        ThreadEvent job;
        std::optional<HandOff::Work> work;
        {
            std::unique_lock lock(m_lockObject);
            wake_.wait(lock, [&] { return stop_ || !events.empty(); });
            if (stop_) return;
            job = std::move(events.front());
            events.pop_front();
            work = std::move(eventWork_.front());
            eventWork_.pop_front();
        }
        try {
            RunJob(job, work);
        } catch (const std::exception& e) {
            Log::Error(e.what());
        }
    }
}

void ThreadManager::DeliverReports() {
    for (auto& report : reports_->Take()) {
        if (stop_) return;
        OnSyncEvent(report.data);
        // Delivered on the main thread: nothing is left to wake it for.
        if (report.work) report.work->Release();
    }
}

void ThreadManager::RunJob(const ThreadEvent& ev, std::optional<HandOff::Work>& work) {
    if (ev.Key == NotiConst::UPDATE_DOWNLOAD) {
        std::string url = ParamText(ev, 0);
        std::string path = ParamText(ev, 1);
        std::string md5 = ev.evParams.size() > 2 ? ParamText(ev, 2) : std::string();
        OnDownloadFile(url, path, md5, std::move(work));
    } else if (ev.Key == NotiConst::UPDATE_EXTRACT) {
        Log::Warning("Thread evParams: >>" + std::to_string(ev.evParams.size()));
        reports_->Push(NotiData(NotiConst::UPDATE_DOWNLOAD, std::any{}), std::move(work));
    }
}

void ThreadManager::OnDownloadFile(const std::string& url, const std::string& path, const std::string& md5,
                                   std::optional<HandOff::Work> work) {
    {
        std::lock_guard lock(m_lockObject);
        currDownFile_ = path;
    }
    sw = std::chrono::steady_clock::now();
    std::erase_if(transfers_, [](const auto& t) { return t->isDone(); });

    // Each transfer reports its own path and clock: two jobs may overlap.
    struct Job {
        explicit Job(std::string p) : file(p, kPartSuffix), path(std::move(p)) {}
        AtomicFileWriter file;
        std::string path;
        std::string url;
        std::string md5;  // expected digest; empty when the caller has none
        std::chrono::steady_clock::time_point start;
        std::int64_t received = 0;
        std::optional<HandOff::Work> work;
    };
    auto job = std::make_shared<Job>(path);
    job->url = url;
    job->md5 = md5;
    job->work = std::move(work);
    job->start = sw;
    std::weak_ptr<Reports> reports = reports_;

    WebStreamSink sink;
    sink.onResponse = [job](long status, std::int64_t) {
        if (status != 200) return false;
        if (auto opened = job->file.Open(); !opened) {
            Log::Error("download " + job->path + ": " + opened.error);
            return false;
        }
        return true;
    };
    sink.onData = [job, reports](std::string_view bytes) {
        if (auto written = job->file.Write(bytes); !written) {
            Log::Error("download " + job->path + ": " + written.error);
            return false;
        }
        job->received += static_cast<std::int64_t>(bytes.size());
        if (auto r = reports.lock()) r->Push(NotiData(NotiConst::UPDATE_PROGRESS, SpeedText(job->received, job->start)));
        return true;
    };
    sink.onDone = [job, reports](WebStatus status, long code, const std::string& why) {
        std::string error;
        // Every write went straight to the file, so the digest reads all of it.
        bool ok = status == WebStatus::Success && job->file.isOpen();
        // Wrong bytes never replace the old file: a mismatch is a failed download.
        if (ok && !job->md5.empty()) {
            auto digest = Util::TryMd5File(job->file.tempPath());
            if (!digest || *digest != job->md5) {
                ok = false;
                error = "the received bytes do not match the listed MD5 " + job->md5 + " (got " +
                        (digest ? *digest : std::string("no digest")) + ")";
            }
        }
        if (ok) {
            // Durable in one batch: the update syncs before it writes the list that vouches for them.
            if (auto committed = job->file.Commit(AtomicFileWriter::Durability::Deferred); !committed) {
                ok = false;
                error = committed.error;
            }
        }
        if (!ok) {
            job->file.Discard();
            if (error.empty()) error = std::string(WebStatusName(status)) + (why.empty() ? "" : ": " + why);
            // Cancelled means the manager is going away (or the write error was logged already).
            if (status != WebStatus::RequestCanceled)
                Log::Error("download failed: " + job->url + " -> " + job->path + ": " + error);
        }
        auto r = reports.lock();
        if (!r) return;
        r->Push(NotiData(ok ? NotiConst::UPDATE_DOWNLOAD : kUpdateDownloadFailed, job->path), std::move(job->work));
    };

    WebRequestOptions options;
    options.idleTimeoutSeconds = stallTimeoutSeconds.load();
    transfers_.push_back(WebRequest::Stream(url, options, std::move(sink)));
}

void ThreadManager::OnSyncEvent(const NotiData& data) {
    Listener listener;
    {
        std::lock_guard lock(m_lockObject);
        listener = func;
    }
    // The listener may queue the next job: it runs without the lock.
    try {
        if (listener) listener(data);
        Controller::Instance().ExecuteCommand(Message(data.evName, data.evParam));
    } catch (const std::exception& e) {
        Log::Error(e.what());
    }
}

void OpenUpdateDownloads() {
    ComponentRegistry::Register<ThreadManager>().base<Manager>();
    ManagerList::Provide<ThreadManager>("ThreadManager");
}

}  // namespace quendra
