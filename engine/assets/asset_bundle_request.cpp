// Asynchronous bundle loads.
#include "engine/assets/asset_bundle_request.h"

#include <chrono>

#include "engine/assets/asset_bundle.h"
#include "engine/core/time.h"

namespace quendra {

AssetBundleCreateRequest::AssetBundleCreateRequest(std::string path)
    : path_(std::move(path)), startFrame_(Time::frameCount()) {
    work_ = std::async(std::launch::async, [p = path_]() -> Result {
        try {
            auto opened = AssetBundle::Open(p);
            return {std::move(opened.bundle), std::move(opened.error)};
        } catch (const std::exception& e) {
            return {nullptr, e.what()};
        } catch (...) {
            return {nullptr, "unknown failure opening " + p};
        }
    });
}

AssetBundleCreateRequest::~AssetBundleCreateRequest() {
    if (work_.valid()) work_.wait();
}

bool AssetBundleCreateRequest::isDone() {
    if (done_) return true;
    if (Time::frameCount() <= startFrame_) return false;
    if (work_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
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
