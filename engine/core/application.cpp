// Device profile and application state.
#include "engine/core/application.h"

#include <nlohmann/json.hpp>

#include "engine/core/json_access.h"
#include "engine/core/log.h"

namespace quendra {
namespace {
// Holds the process-wide state behind Application and Screen, whose static methods read and write
// one AppState through A(). A profile is parsed by FromJson without touching that state and takes
// effect only when passed to SetProfile, which also sets the current screen size. Requests such as
// opening an address or quitting are only recorded, for other code to read. Reset returns the
// AppState fields to their defaults but keeps the profile.
struct AppState {
    DeviceProfile profile;
    int targetFrameRate = -1;
    bool runInBackground = false;
    bool quit = false;
    std::vector<std::string> urls;
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    int sleepTimeout = -2;
    int width = 1920, height = 1080;
};
// The state is created on the first call, so it can be used while other statics are still being
// initialised.
AppState& A() {
    static AppState s;
    return s;
}

// One table serves both directions, so a new platform needs a single entry here to be printed and
// parsed.
const std::pair<RuntimePlatform, const char*> kNames[] = {
    {RuntimePlatform::Android, "Android"},         {RuntimePlatform::IPhonePlayer, "IPhonePlayer"},
    {RuntimePlatform::WindowsPlayer, "WindowsPlayer"}, {RuntimePlatform::WindowsEditor, "WindowsEditor"},
    {RuntimePlatform::OSXEditor, "OSXEditor"},     {RuntimePlatform::OSXPlayer, "OSXPlayer"},
    {RuntimePlatform::LinuxPlayer, "LinuxPlayer"},
};
}  // namespace

const char* PlatformName(RuntimePlatform p) {
    for (auto& [k, n] : kNames)
        if (k == p) return n;
    // Reached for a value with no table entry, so callers get a printable string and not null.
    return "Unknown";
}

// The match is exact and case-sensitive: "android" fails. On failure `out` keeps its old value.
bool ParsePlatform(const std::string& name, RuntimePlatform& out) {
    for (auto& [k, n] : kNames)
        if (name == n) {
            out = k;
            return true;
        }
    return false;
}

// `d` arrives as a copy of the defaults and is overwritten field by field, so a failed parse
// leaves the caller's profile as it was.
std::optional<DeviceProfile> DeviceProfile::FromJson(const nlohmann::json& j, DeviceProfile d, std::string_view where,
                                                    std::string& error) {
    JsonFields f(std::string(where), "device.");
    if (!j.is_object()) {
        f.Fail("", "must be an object");
        error = f.error();
        return std::nullopt;
    }
    // The platform is read as text first, because an unknown name must only warn while a value of
    // the wrong type is an error.
    std::string platform;
    f.Get(j, "platform", platform);
    f.Get(j, "persistentDataPath", d.persistentDataPath).Get(j, "dataPath", d.dataPath);
    f.Get(j, "streamingAssetsPath", d.streamingAssetsPath).Get(j, "systemMemorySize", d.systemMemorySize);
    f.Get(j, "screenWidth", d.screenWidth).Get(j, "screenHeight", d.screenHeight).Get(j, "deviceModel", d.deviceModel);
    // Field errors gather in `f` and are checked once, before the platform name is looked at.
    if (!f.ok()) {
        error = f.error();
        return std::nullopt;
    }
    // A missing or empty name keeps the default platform.
    if (!platform.empty()) {
        RuntimePlatform p;
        if (ParsePlatform(platform, p)) d.platform = p;
        else Log::Warning("unknown platform " + platform + " in the device profile");
    }
    return d;
}

void Application::SetProfile(DeviceProfile profile) {
    A().profile = std::move(profile);
    // The size is read from the stored profile because the parameter has just been moved from. An
    // earlier SetResolution is overridden here.
    A().width = A().profile.screenWidth;
    A().height = A().profile.screenHeight;
}
const DeviceProfile& Application::profile() { return A().profile; }
RuntimePlatform Application::platform() { return A().profile.platform; }
bool Application::isMobilePlatform() {
    return A().profile.platform == RuntimePlatform::Android || A().profile.platform == RuntimePlatform::IPhonePlayer;
}
const std::string& Application::persistentDataPath() { return A().profile.persistentDataPath; }
const std::string& Application::dataPath() { return A().profile.dataPath; }
const std::string& Application::streamingAssetsPath() { return A().profile.streamingAssetsPath; }
int Application::systemMemorySize() { return A().profile.systemMemorySize; }
int Application::targetFrameRate() { return A().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { A().targetFrameRate = fps; }
bool Application::runInBackground() { return A().runInBackground; }
void Application::SetRunInBackground(bool on) { A().runInBackground = on; }

void Application::OpenURL(const std::string& url) {
    Log::Info("Application.OpenURL " + url);
    A().urls.push_back(url);
}
const std::vector<std::string>& Application::openedURLs() { return A().urls; }
// Sets a flag and returns; the loop that runs the application has to poll quitRequested.
void Application::Quit() { A().quit = true; }
bool Application::quitRequested() { return A().quit; }

void Application::Reset() {
    // This must be a copy, since the next line overwrites the stored profile. Going back through
    // SetProfile also restores the screen size: with a 1280x720 profile the result is 1280x720,
    // not AppState's 1920x1080.
    auto profile = A().profile;
    A() = AppState{};
    SetProfile(profile);
}

// These four are plain variables that callers set directly, unlike the rest of Screen, which goes
// through AppState.
bool Screen::autorotateToPortrait = true;
bool Screen::autorotateToPortraitUpsideDown = true;
bool Screen::autorotateToLandscapeLeft = true;
bool Screen::autorotateToLandscapeRight = true;

int Screen::width() { return A().width; }
int Screen::height() { return A().height; }
// Changes the current size only; the profile still holds the device's own.
void Screen::SetResolution(int w, int h) {
    A().width = w;
    A().height = h;
}
ScreenOrientation Screen::orientation() { return A().orientation; }
void Screen::SetOrientation(ScreenOrientation o) { A().orientation = o; }
int Screen::sleepTimeout() { return A().sleepTimeout; }
void Screen::SetSleepTimeout(int v) { A().sleepTimeout = v; }

}  // namespace quendra
