// The device the shell runs on: platform kind, folders, memory, screen, frame rate, URL opening, quitting.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace quendra {

enum class RuntimePlatform { Android, IPhonePlayer, WindowsPlayer, WindowsEditor, OSXEditor, OSXPlayer, LinuxPlayer };

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

struct DeviceProfile {
    RuntimePlatform platform = RuntimePlatform::Android;
    std::string persistentDataPath;   // writable folder of the app
    std::string dataPath;             // the application package (.apk) or folder
    std::string streamingAssetsPath;  // packaged content as the engine reports it
    int systemMemorySize = 4096;      // MB
    int screenWidth = 1920;
    int screenHeight = 1080;
    std::string deviceModel = "Quendra Desktop";

    // Fields present in `j` override the defaults ("platform": "Android" | "IPhonePlayer" | ...).
    // Nullopt with `error` naming `where` and the key when `j` is not an object or a field has
    // the wrong type; an unknown platform name is only a warning.
    [[nodiscard]] static std::optional<DeviceProfile> FromJson(const nlohmann::json& j, DeviceProfile defaults,
                                                               std::string_view where, std::string& error);
};

const char* PlatformName(RuntimePlatform p);
bool ParsePlatform(const std::string& name, RuntimePlatform& out);

class Application {
public:
    static void SetProfile(DeviceProfile profile);
    static const DeviceProfile& profile();

    static RuntimePlatform platform();
    static bool isMobilePlatform();
    static const std::string& persistentDataPath();
    static const std::string& dataPath();
    static const std::string& streamingAssetsPath();
    static int systemMemorySize();

    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static bool runInBackground();
    static void SetRunInBackground(bool on);

    // The device opens the address; here it is recorded and logged.
    static void OpenURL(const std::string& url);
    static const std::vector<std::string>& openedURLs();

    static void Quit();
    static bool quitRequested();
    static void Reset();
};

class Screen {
public:
    static int width();
    static int height();
    static void SetResolution(int w, int h);
    static ScreenOrientation orientation();
    static void SetOrientation(ScreenOrientation o);
    static bool autorotateToPortrait, autorotateToPortraitUpsideDown, autorotateToLandscapeLeft,
        autorotateToLandscapeRight;
    // -1 never sleep, -2 system setting, else seconds.
    static int sleepTimeout();
    static void SetSleepTimeout(int v);
};

}  // namespace quendra
