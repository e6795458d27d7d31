// The desktop stand-in for the Android host: answers from a JSON host profile and records every
// call with its arguments; calls that answer nothing are also logged ("host call SDKHelper.Pay(a, b)").
//
// {"SDKHelper": {"GetNowUpdateAddr1": "http://127.0.0.1:6060/LoginServer/GetLoginServer/",
//                "GetPlatformId": "1", "GetNowSDKType": 3, "CheckHasLogin": "false",
//                "GetPushRegisterId": "...", "GetCIType": "...", "GetVersion": "1.0.0", ...},
//  "VideoTool": {"type": -1},
//  "replies": {"SDKHelper.OpenLoginUI": [{"method": "LoginBack", "arg": {account record}}]},
//  "device": { DeviceProfile fields, "acceleration": [x, y, z] }}
//
// "replies" play the host's asynchronous answers: each time the call named by a key is made, its
// messages reach the host object at the start of the next frame, in order (an object "arg" as its
// JSON text). The log names the message only; its argument may hold an account's token.
//
// The device's acceleration (Input::acceleration) comes from "device.acceleration" when the
// bridge is installed, and from the host message "SetAcceleration" with the argument "x,y[,z]"
// (`--message FRAME:SetAcceleration:0.5,0`): the stand-in plays the sensor too.
#pragma once

#include <map>
#include <string_view>
#include <nlohmann/json.hpp>

#include "engine/core/host_bridge.h"

namespace quendra {

struct HostCall {
    std::string cls, method;
    std::vector<std::string> args;
};

class DesktopHostBridge : public HostBridge {
public:
    DesktopHostBridge() = default;
    explicit DesktopHostBridge(nlohmann::json profile) : profile_(std::move(profile)) {}
    // Null with a one-line `error` naming `path` when the text is not a JSON object or its
    // "device" object has a wrongly typed field.
    static std::unique_ptr<DesktopHostBridge> FromFile(const std::string& path, std::string& error);
    static std::unique_ptr<DesktopHostBridge> FromText(std::string_view text, const std::string& path,
                                                       std::string& error);

    std::string CallStaticString(const std::string& cls, const std::string& method,
                                 const std::vector<std::string>& args) override;
    int CallStaticInt(const std::string& cls, const std::string& method, const std::vector<std::string>& args) override;
    void CallStatic(const std::string& cls, const std::string& method, const std::vector<std::string>& args) override;
    void CallStaticInt1(const std::string& cls, const std::string& method, int arg) override;
    void SetStaticInt(const std::string& cls, const std::string& field, int value) override;
    int GetStaticInt(const std::string& cls, const std::string& field) override;

    // Sets the input's acceleration from the profile, when it names one.
    void ApplyDevice() const;

    const std::vector<HostCall>& calls() const { return calls_; }
    nlohmann::json& profile() { return profile_; }

private:
    const nlohmann::json* Answer(const std::string& cls, const std::string& method) const;
    void Record(const std::string& cls, const std::string& method, std::vector<std::string> args);
    nlohmann::json profile_ = nlohmann::json::object();
    std::vector<HostCall> calls_;
    std::map<std::string, int> staticInts_;
};

}  // namespace quendra
