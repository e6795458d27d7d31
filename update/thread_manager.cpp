// The download thread: job queue, whole-file downloads and event delivery.
#include "update/thread_manager.h"

#include <any>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include <openssl/evp.h>

#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "framework/controller.h"
#include "framework/manager_list.h"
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

// How long the download thread sleeps between its own checks while a transfer is quiet; a byte,
// a new job or the stop wakes it sooner.
constexpr std::chrono::milliseconds kQuietCheck{50};

// The cast needs the exact stored type: a string, a const char* (null reads as "") or a
// string_view. Anything else throws, and ThreadLoop logs it and goes on with the next job.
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

// MD5 of the bytes as they arrive, so the check needs no second read of the file.
class Md5Stream {
public:
    Md5Stream() : ctx_(EVP_MD_CTX_new()) {
        // Fetched once: looking the algorithm up costs more than hashing a small file.
        static EVP_MD* const md5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
        if (ctx_ && (!md5 || EVP_DigestInit_ex(ctx_, md5, nullptr) != 1)) {
            EVP_MD_CTX_free(ctx_);
            ctx_ = nullptr;
        }
    }
    ~Md5Stream() { EVP_MD_CTX_free(ctx_); }
    Md5Stream(const Md5Stream&) = delete;
    Md5Stream& operator=(const Md5Stream&) = delete;
    void Add(std::string_view bytes) {
        if (ctx_) EVP_DigestUpdate(ctx_, bytes.data(), bytes.size());
    }
    // Lower-case hex; empty when the digest could not be made (which matches no listed one).
    std::string Hex() {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int len = 0;
        if (!ctx_ || EVP_DigestFinal_ex(ctx_, digest, &len) != 1) return {};
        static const char* hex = "0123456789abcdef";
        std::string out;
        for (unsigned int i = 0; i < len; ++i) {
            out += hex[digest[i] >> 4];
            out += hex[digest[i] & 15];
        }
        return out;
    }

private:
    EVP_MD_CTX* ctx_;
};

}  // namespace

ThreadManager::ThreadManager()
    : reports_(std::make_shared<Reports>([this] { DeliverReports(); })), session_(std::make_unique<WebSession>()) {}

// Needed even after OnDestroy was skipped, since destroying a joinable std::thread terminates the
// process; a second Stop finds nothing to join.
ThreadManager::~ThreadManager() { Stop(); }

void ThreadManager::AddEvent(ThreadEvent ev, Listener listener) {
    bool pumping;
    {
        std::lock_guard lock(m_lockObject);
        func = std::move(listener);
        events.push_back(std::move(ev));
        eventWork_.emplace_back();
        pumping = pumping_;
    }
    wake_.notify_one();
    // A thread among its transfers sleeps in the session, not on the condition.
    if (pumping) session_->Wake();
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
    // A second call while the thread exists does nothing, and stop_ is never reset, so a stopped
    // manager does not start again.
    if (!thread.joinable() && !stop_) thread = std::thread([this] { ThreadLoop(); });
}

void ThreadManager::OnDestroy() { Stop(); }

void ThreadManager::Stop() {
    {
        std::lock_guard lock(m_lockObject);
        stop_ = true;
    }
    wake_.notify_one();
    {
        // Waits for a listener call in progress; none starts after this.
        std::lock_guard lock(deliverLock_);
        delivering_ = false;
    }
    // The transfer in progress ends (cancelled) and the thread with it; queued jobs are dropped.
    session_->Close();
    if (thread.joinable()) thread.join();
    reports_->Close();
    std::lock_guard lock(m_lockObject);
    events.clear();
    eventWork_.clear();
}

// Sleeps until a job is queued or the manager stops, and while transfers run until one of them
// can move or a job comes: an idle download thread never wakes.
void ThreadManager::ThreadLoop() {
    threadId_ = std::this_thread::get_id();
    for (;;) {
        std::deque<ThreadEvent> jobs;
        std::deque<HandOff::Work> works;
        const bool busy = session_->busy();
        {
            std::unique_lock lock(m_lockObject);
            if (!busy) wake_.wait(lock, [&] { return stop_ || !events.empty(); });
            if (stop_) break;
            jobs.swap(events);
            works.swap(eventWork_);
        }
        for (size_t i = 0; i < jobs.size(); ++i) {
            std::optional<HandOff::Work> work(std::move(works[i]));
            try {
                RunJob(jobs[i], work);
            } catch (const std::exception& e) {
                Log::Error(e.what());
            }
        }
        if (!session_->busy()) continue;
        {
            // Decided under the lock, so a job queued from here on wakes the session.
            std::lock_guard lock(m_lockObject);
            if (stop_) break;
            if (!events.empty()) continue;
            pumping_ = true;
        }
        session_->Pump(kQuietCheck);
        std::lock_guard lock(m_lockObject);
        pumping_ = false;
    }
    // Close() aborted the transfers: they end here, on this thread, without events.
    session_->Pump(std::chrono::milliseconds(0));
}

void ThreadManager::DeliverReports() {
    for (auto& report : reports_->Take()) {
        if (stop_) return;
        try {
            Controller::Instance().ExecuteCommand(Message(report.data.evName, report.data.evParam));
        } catch (const std::exception& e) {
            Log::Error(e.what());
        }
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
        OnSyncEvent(NotiData(NotiConst::UPDATE_DOWNLOAD, std::any{}), std::move(work));
    }
}

void ThreadManager::OnDownloadFile(const std::string& url, const std::string& path, const std::string& md5,
                                   std::optional<HandOff::Work> work) {
    {
        std::lock_guard lock(m_lockObject);
        currDownFile_ = path;
    }
    sw = std::chrono::steady_clock::now();

    // Each transfer keeps its own file, digest and clock: two jobs may overlap.
    struct Job {
        explicit Job(std::string p) : file(p, kPartSuffix), path(std::move(p)) {}
        AtomicFileWriter file;
        Md5Stream digest;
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
    job->file.UseUnnamedTemp();
    job->file.Offer(std::move(spare_));

    // The transfer runs on this thread (the session's), so its hooks and the events they deliver do too.
    WebStreamSink sink;
    sink.onResponse = [job](long status, std::int64_t) {
        if (status != 200) return false;
        if (auto opened = job->file.Open(); !opened) {
            Log::Error("download " + job->path + ": " + opened.error);
            return false;
        }
        return true;
    };
    sink.onData = [this, job](std::string_view bytes) {
        if (auto written = job->file.Write(bytes); !written) {
            Log::Error("download " + job->path + ": " + written.error);
            return false;
        }
        if (!job->md5.empty()) job->digest.Add(bytes);
        job->received += static_cast<std::int64_t>(bytes.size());
        OnSyncEvent(NotiData(NotiConst::UPDATE_PROGRESS, SpeedText(job->received, job->start)));
        return true;
    };
    sink.onDone = [this, job](WebStatus status, long, const std::string& why) {
        std::string error;
        bool ok = status == WebStatus::Success && job->file.isOpen();
        // Wrong bytes never replace the old file: a mismatch is a failed download.
        if (ok && !job->md5.empty()) {
            if (const std::string got = job->digest.Hex(); got != job->md5) {
                ok = false;
                error = "the received bytes do not match the listed MD5 " + job->md5 + " (got " + got + ")";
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
        OnSyncEvent(NotiData(ok ? NotiConst::UPDATE_DOWNLOAD : kUpdateDownloadFailed, job->path), std::move(job->work));
        // While the main thread takes the event, the next file of the same folder gets its file.
        // (Only here: another scheme's transfer ends on the loader's thread.)
        if (ok && !stop_ && std::this_thread::get_id() == threadId_)
            spare_ = UnnamedFile::In(std::filesystem::path(job->path).parent_path().string());
    };
    WebRequestOptions options;
    options.idleTimeoutSeconds = stallTimeoutSeconds.load();
    session_->Start(url, std::move(options), std::move(sink));
}

void ThreadManager::OnSyncEvent(NotiData data, std::optional<HandOff::Work> work) {
    {
        std::lock_guard lock(deliverLock_);
        if (!delivering_) return;
        Listener listener;
        {
            std::lock_guard guard(m_lockObject);
            listener = func;
        }
        // The listener may queue the next job: it runs without the queue's lock.
        try {
            if (listener) listener(data);
        } catch (const std::exception& e) {
            Log::Error(e.what());
        }
    }
    // Notification listeners may be scripts: the notification goes out on the main thread.
    // A job's last event wakes a waiting frame loop; progress need not hurry one.
    reports_->Push(std::move(data), std::move(work));
}

void OpenUpdateDownloads() {
    ComponentRegistry::Register<ThreadManager>().base<Manager>();
    ManagerList::Provide<ThreadManager>("ThreadManager");
}

}  // namespace quendra
