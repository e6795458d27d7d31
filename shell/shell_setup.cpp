// Shell set-up.
#include "shell/shell_setup.h"

#include <filesystem>
#include <utility>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/builtin_resources.h"
#include "engine/core/host_bridge_desktop.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/settings.h"
#include "engine/core/world.h"
#include "framework/deploy_settings.h"
#include "framework/framework_components.h"
#include "framework/shell_context.h"
#include "framework/util.h"
#include "shell/game_start.h"
#include "shell/shell_config.h"
#include "update/archive_password.h"
#include "update/down_load_helper.h"

namespace quendra {
namespace fs = std::filesystem;

namespace {

// Brings the process up for a package and a data folder, and takes it down again. Open makes the
// paths absolute, installs the host bridge, builds the device profile on both, checks the data
// folder against the package, and mounts the built-in resources before it reads deployment
// settings and configuration from them. A stage that fails fills the error and returns false at
// once, leaving in place what earlier stages set. Close saves changed settings first and then
// drops the state.
std::string Normal(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(path, ec), ec);
    // weakly_canonical resolves links in the part of the path that exists; when it fails, this
    // only tidies the text of the path.
    if (ec) p = fs::absolute(path, ec).lexically_normal();
    std::string out = p.generic_string();
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

// Whole components: "/a/bc" is not inside "/a/b".
bool SameOrInside(const std::string& inner, const std::string& outer) {
    // Normal strips the trailing slash from all but the root, so the character of inner right
    // after the prefix must be the slash. For the root that slash is already part of the prefix,
    // hence the separate case.
    return inner == outer || (inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 &&
                              (outer == "/" || inner[outer.size()] == '/'));
}

}  // namespace

// Needs Application::SetProfile to have run, since the folders compared here come from the current
// device profile.
bool ShellSetup::DataFolderIsApart(const std::string& package, std::string& error) {
    // The first-run extraction empties the data folder and then copies the packaged content into
    // it: sharing any folder with the package would delete what it is about to copy.
    const std::string data = Normal(Util::DataPath());
    std::vector<std::pair<const char*, std::string>> others;
    if (!package.empty()) others.push_back({"the package", Normal(package)});
    // A jar: address names content inside an archive, not a folder on disk, so there is nothing to
    // compare.
    if (std::string content = Util::AppContentPath(); content.rfind("jar:", 0) != 0)
        others.push_back({"the packaged content folder", Normal(content)});
    for (const auto& [what, other] : others) {
        if (SameOrInside(data, other) || SameOrInside(other, data)) {
            error = "the data folder " + data + " must lie apart from " + what + " " + other +
                    " (the same folder, inside it or around it)";
            return false;
        }
    }
    return true;
}

bool ShellSetup::Open(const ShellPaths& paths, std::string& error) {
    std::error_code ec;
    // No package (the script tool without --app): no built-in resources, the working folder as the app.
    const bool noPackage = paths.app.empty();
    bool isFolder = noPackage || fs::is_directory(paths.app, ec);
    if (!isFolder && !fs::is_regular_file(paths.app, ec)) {
        error = "package not found: " + paths.app;
        return false;
    }
    std::string app = fs::absolute(noPackage ? fs::current_path(ec) : fs::path(paths.app), ec).lexically_normal().generic_string();
    // lexically_normal keeps a trailing slash; without this cut, the paths built from app below
    // would contain two in a row.
    if (!app.empty() && app.back() == '/') app.pop_back();
    std::string data = fs::absolute(paths.data, ec).lexically_normal().generic_string();
    if (!data.empty() && data.back() == '/') data.pop_back();
    // The return value is also false when the folder already exists, so only the error code tells
    // a failure.
    fs::create_directories(data, ec);
    if (ec) {
        error = "cannot create the data folder " + data;
        return false;
    }

    nlohmann::json hostProfile = nlohmann::json::object();
    if (!paths.host.empty()) {
        auto bridge = DesktopHostBridge::FromFile(paths.host, error);
        if (!bridge) return false;
        // Taken out before the move below, after which bridge must not be used.
        hostProfile = bridge->profile();
        HostBridge::Set(std::move(bridge));
    } else {
        HostBridge::Set(std::make_unique<DesktopHostBridge>());
    }

    DeviceProfile device;
    device.platform = RuntimePlatform::Android;
    device.persistentDataPath = data;
    device.dataPath = app;
    device.streamingAssetsPath = "jar:file://" + app + "!/assets";
    if (hostProfile.contains("device")) {
        auto read = DeviceProfile::FromJson(hostProfile["device"], device, "host profile " + paths.host, error);
        if (!read) return false;
        device = std::move(*read);
    }
    // The host profile may name another platform. If the address still has the jar: form then, a
    // plain folder under the app takes its place.
    if (device.platform != RuntimePlatform::Android && device.streamingAssetsPath.rfind("jar:", 0) == 0)
        device.streamingAssetsPath = app + "/StreamingAssets";
    Application::SetProfile(device);
    if (!DataFolderIsApart(noPackage ? std::string() : app, error)) return false;

    std::string builtin = isFolder ? app + "/builtin" : app;
    if (!noPackage && !BuiltinResources::Mount(builtin)) {
        error = "cannot read the built-in resources of " + paths.app;
        return false;
    }
    // The resource is optional; without it this step is skipped.
    if (auto deploy = BuiltinResources::Load("QuendraDeploy")) {
        auto parsed = DeploySettings::Parse(*deploy);
        if (!parsed || !DeploySettings::SetCurrent(*parsed.settings)) {
            error = "the package's deployment settings are unusable: " + parsed.error;
            return false;
        }
    }
    if (!ArchivePassword::LoadBuiltin()) {
        error = "the package's archive password is unusable";
        return false;
    }
    Settings::Open(data + "/settings.json");
    RegisterComponents();
    // Has to follow the mount, because the configuration is a built-in resource, and to precede
    // the next two lines, which pass its limits on.
    ShellConfig::LoadBuiltin();
    DownLoadHelper::defaultStallTimeoutSeconds = ShellConfig::Get().downloadStallSeconds;
    ShellConfig::ApplyTransferLimits();
    return true;
}

void ShellSetup::Close() {
    if (Settings::Dirty()) (void)Settings::Save();
    // Objects go before the shell context, so its state still exists while they are being
    // destroyed.
    World::Shutdown();
    // Every state of the shell context: registry, configuration, game manager, socket session,
    // HTTP queue, loading screen, unpacking pool, deployment keys, archive password, ...
    ShellContext::Reset();
    // The engine's own.
    SceneManager::Reset();
    BuiltinResources::Unmount();
    Settings::Close();
}

}  // namespace quendra
