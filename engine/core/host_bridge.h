// The Android host (the app's Java side) as an interface: static calls by class and method name,
// static int fields, and messages back to the scene object "andriodObj".
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace quendra {

class HostBridge {
public:
    virtual ~HostBridge() = default;
    virtual std::string CallStaticString(const std::string& cls, const std::string& method,
                                         const std::vector<std::string>& args = {}) = 0;
    virtual int CallStaticInt(const std::string& cls, const std::string& method,
                              const std::vector<std::string>& args = {}) = 0;
    virtual void CallStatic(const std::string& cls, const std::string& method,
                            const std::vector<std::string>& args = {}) = 0;
    virtual void CallStaticInt1(const std::string& cls, const std::string& method, int arg) = 0;
    virtual void SetStaticInt(const std::string& cls, const std::string& field, int value) = 0;
    virtual int GetStaticInt(const std::string& cls, const std::string& field) = 0;

    static HostBridge& Get();
    static void Set(std::unique_ptr<HostBridge> bridge);

    // The host's message to the shell: `method` on the object "andriodObj". False when no such
    // object exists or nothing handled it (logged).
    static bool DeliverMessage(const std::string& method, const std::optional<std::string>& arg = std::nullopt);
};

inline constexpr const char* kSDKHelperClass = "com.vesk.ap.SDKHelper";
inline constexpr const char* kVideoToolClass = "com.vesk.ap.VideoTool";
// The app's main activity (its back-key answer).
inline constexpr const char* kMainActivityClass = "com.vesk.ap.MainActivity";
inline constexpr const char* kHostObjectName = "andriodObj";

}  // namespace quendra
