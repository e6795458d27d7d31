// An asynchronous bundle load. The file is opened on a worker thread; the request completes on the
// main thread, on a frame after the one that asked for it, the first time isDone() is polled once the
// worker has finished. A routine waits with a named WaitUntil (GCC 12 destroys temporaries of a
// co_await operand twice): WaitUntil done{[r] { return r->isDone(); }}; co_await std::move(done);
#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <thread>

namespace quendra {

class AssetBundle;

class AssetBundleCreateRequest {
public:
    explicit AssetBundleCreateRequest(std::string path);
    // Waits for the worker: a request dropped early still never outlives its thread.
    ~AssetBundleCreateRequest();
    AssetBundleCreateRequest(const AssetBundleCreateRequest&) = delete;
    AssetBundleCreateRequest& operator=(const AssetBundleCreateRequest&) = delete;

    bool isDone();
    float progress() { return isDone() ? 1.0f : 0.0f; }
    // Null until done, and after a failed load (see error()).
    const std::shared_ptr<AssetBundle>& assetBundle() const { return bundle_; }
    const std::string& error() const { return error_; }
    const std::string& path() const { return path_; }

private:
    struct Result {
        std::shared_ptr<AssetBundle> bundle;
        std::string error;
    };
    std::string path_;
    int64_t startFrame_;
    std::future<Result> work_;
    std::thread worker_;
    bool done_ = false;
    std::shared_ptr<AssetBundle> bundle_;
    std::string error_;
};

}  // namespace quendra
