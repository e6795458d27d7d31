// Asynchronous bundle loads.
#include "engine/assets/asset_bundle_request.h"

#include <chrono>

#include "engine/assets/asset_bundle.h"
#include "engine/core/hand_off.h"
#include "engine/core/time.h"

namespace quendra {

// Opens a bundle on its own thread and passes the outcome back through a promise and a future. The
// worker calls only Open, which leaves the list of loaded bundles alone; isDone() collects the
// result and registers the bundle, so FindLoaded cannot see it until someone polls. Failures
// arrive as a null bundle with a message.
AssetBundleCreateRequest::AssetBundleCreateRequest(std::string path)
    : path_(std::move(path)), startFrame_(Time::frameCount()) {
    std::promise<Result> promise;
    work_ = promise.get_future();
    // The count ends after the result is ready, so a frame loop woken by it finds the bundle.
    worker_ = std::thread([p = path_, promise = std::move(promise), work = HandOff::Work()]() mutable {
        Result result;
        try {
            auto opened = AssetBundle::Open(p);
            result = {std::move(opened.bundle), std::move(opened.error)};
        } catch (const std::exception& e) {
            result = {nullptr, e.what()};
        } catch (...) {
            result = {nullptr, "unknown failure opening " + p};
        }
        promise.set_value(std::move(result));
        work.Done();
    });
}

AssetBundleCreateRequest::~AssetBundleCreateRequest() {
    if (worker_.joinable()) worker_.join();
}

bool AssetBundleCreateRequest::isDone() {
    if (done_) return true;
    // Asked for on frame 7, the request completes on frame 8 at the earliest, however fast the
    // worker was.
    if (Time::frameCount() <= startFrame_) return false;
    if (work_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    // get() empties the future, so done_ must answer later polls first.
    Result r = work_.get();
    bundle_ = std::move(r.bundle);
    error_ = std::move(r.error);
    if (bundle_) AssetBundle::Register(bundle_);
    done_ = true;
    return true;
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& path) {
    return std::make_shared<AssetBundleCreateRequest>(path);
}

}  // namespace quendra
