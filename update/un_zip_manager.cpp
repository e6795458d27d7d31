// The extraction service's static state and its thread pool.
#include "update/un_zip_manager.h"

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>

#include <algorithm>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/core/hand_off.h"
#include "engine/core/log.h"
#include "framework/shell_context.h"
#include "framework/util.h"
#include "update/archive_password.h"

namespace quendra {
namespace {

// In the shell context; its reset waits for the pool like Shutdown, then forgets UtilPath.
struct PoolState {
    std::mutex mutex;
    std::optional<std::string> utilPath;
    std::unique_ptr<asio::thread_pool> pool;
    void Reset();
};

PoolState& Shared() { return ShellContext::State<PoolState>(); }

}  // namespace

std::string UnZipManager::UtilPath() {
    auto& s = Shared();
    std::lock_guard guard(s.mutex);
    if (!s.utilPath) s.utilPath = Util::DataPath();
    return *s.utilPath;
}

std::string UnZipManager::dataPath() { return UtilPath() + "data"; }

std::string UnZipManager::ResourcesPath() { return UtilPath() + "Resources"; }

std::string UnZipManager::OutputFolderFor(const std::string& zipName) {
    if (zipName.find("data") != std::string::npos) return dataPath();
    if (zipName.find("Resources") != std::string::npos) return ResourcesPath();
    return UtilPath();
}

void UnZipManager::UnZip(std::vector<std::string> zipNames, UpZipClass::ProgressAction callBack,
                         UpZipClass::FinishAction finishCallBack, UpZipClass::FailAction failCallBack) {
    (void)UtilPath();  // fixed now, on the caller's thread
    std::string password = ArchivePassword::Current();
    auto unpacker = [password = std::move(password)](const PackerZipCallBack& item) {
        return UpZipStruct::UnzipFile(item.fileName, item.outPutPath, password, item.callBack, item.index);
    };
    auto run = std::make_shared<UpZipClass>(std::move(zipNames), std::move(callBack), std::move(finishCallBack),
                                            std::move(failCallBack), std::move(unpacker));
    run->Start();
}

void UnZipManager::Post(std::function<void()> work) {
    auto& s = Shared();
    std::lock_guard guard(s.mutex);
    if (!s.pool) {
        // Three archives per run plus the runs' first steps; more threads than cores buys nothing.
        unsigned threads = std::clamp(std::thread::hardware_concurrency(), 4u, 8u);
        s.pool = std::make_unique<asio::thread_pool>(threads);
    }
    // Counted until the item ends, so a waiting frame loop wakes to read the run's counters.
    asio::post(*s.pool, [work = std::move(work), inFlight = std::make_shared<HandOff::Work>()] {
        try {
            work();
        } catch (const std::exception& e) {
            Log::Exception(e);
        } catch (...) {
            Log::Error("UnZipManager: a pool item threw an unknown exception");
        }
    });
}

void UnZipManager::Shutdown() {
    auto& s = Shared();
    asio::thread_pool* pool = nullptr;
    {
        std::lock_guard guard(s.mutex);
        pool = s.pool.get();
    }
    if (!pool) return;
    // The pool stays installed while it drains: running items still post their successors to it.
    pool->wait();
    std::lock_guard guard(s.mutex);
    s.pool.reset();
}

void PoolState::Reset() {
    UnZipManager::Shutdown();
    std::lock_guard guard(mutex);
    utilPath.reset();
}

}  // namespace quendra

