// The picture cache folder and the remote bundle fetch.
#include "resources/www_helper.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/bundle_download_cache.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "framework/app_const.h"
#include "framework/shell_context.h"
#include "framework/util.h"

namespace quendra {
namespace fs = std::filesystem;
namespace {

struct WWWHelperState {
    std::string path;  // empty until first used
};

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string ChoosePath() {
    const std::string image = WWWHelper::ActiveImagePath;
    const std::string word = Lower(AppConst::DataName);
    switch (Application::platform()) {
        case RuntimePlatform::Android:
        case RuntimePlatform::IPhonePlayer: return Util::DataPath() + image + "/";
        case RuntimePlatform::WindowsPlayer:
        case RuntimePlatform::WindowsEditor: return "c:/" + word + "/" + image + "/";
        default: {
            // A POSIX desktop has no c: drive: the development root sits beside the data folder.
            const std::string& dp = Application::dataPath();
            const auto slash = dp.rfind('/');
            const std::string parent = slash == std::string::npos ? std::string() : dp.substr(0, slash + 1);
            return parent + word + "/" + image + "/";
        }
    }
}

}  // namespace

const std::string& WWWHelper::WWWPath() {
    auto& state = ShellContext::State<WWWHelperState>();
    if (state.path.empty()) {
        state.path = ChoosePath();
        std::error_code ec;
        fs::create_directories(state.path, ec);
        if (ec) Log::Warning("WWWHelper: cannot create " + state.path + ": " + ec.message());
    }
    return state.path;
}

std::string WWWHelper::BundleCachePath() { return Util::DataPath() + "RemoteBundles/"; }

std::string WWWHelper::FileUrl(const std::string& path) {
    // "file:///" + an absolute POSIX path would name "//tmp/…"; both forms give three slashes.
    return (!path.empty() && path.front() == '/' ? "file://" : "file:///") + path;
}

bool WWWLoader::BeginLoad(uint64_t& serial) {
    serial = ++loads_;
    return isActiveAndEnabled();
}

void WWWLoader::Track(RoutineId download) {
    std::erase_if(downloads_, [](RoutineId id) { return !World::Get().routines().IsRunning(id); });
    downloads_.push_back(download);
}

bool WWWLoader::downloading() const {
    for (RoutineId id : downloads_)
        if (World::Get().routines().IsRunning(id)) return true;
    return false;
}

RoutineOf<std::shared_ptr<AssetBundle>> WWWLoader::FetchRemoteBundle(std::string url) {
    auto request = BundleDownloadCache::Fetch(url, Hash128::Parse(url), WWWHelper::BundleCachePath());
    WaitUntil done{[request] { return request->isDone(); }};
    co_await std::move(done);
    co_return request->assetBundle();
}

}  // namespace quendra
