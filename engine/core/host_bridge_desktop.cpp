// Desktop host bridge.
#include "engine/core/host_bridge_desktop.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/hand_off.h"
#include "engine/core/input.h"
#include "engine/core/log.h"

namespace quendra {
namespace {
std::unique_ptr<HostBridge>& Current() {
    static std::unique_ptr<HostBridge> bridge = std::make_unique<DesktopHostBridge>();
    return bridge;
}
// "com.vesk.ap.SDKHelper" -> "SDKHelper"
std::string ShortName(const std::string& cls) {
    auto dot = cls.rfind('.');
    return dot == std::string::npos ? cls : cls.substr(dot + 1);
}
// The host's commands show in the run's log; its answers to questions do not (they are asked often).
void LogCommand(const std::string& cls, const std::string& method, const std::vector<std::string>& args) {
    std::string line = "host call " + ShortName(cls) + "." + method + "(";
    for (size_t i = 0; i < args.size(); ++i) line += (i ? ", " : "") + args[i];
    Log::Info(line + ")");
}

constexpr const char* kAccelerationMessage = "SetAcceleration";

// [x, y] or [x, y, z] of finite numbers.
bool ReadAcceleration(const nlohmann::json& j, Vector3& out) {
    if (!j.is_array() || j.size() < 2 || j.size() > 3) return false;
    float v[3] = {0, 0, 0};
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        double d = j[i].get<double>();
        if (!std::isfinite(d)) return false;
        v[i] = static_cast<float>(d);
    }
    out = {v[0], v[1], v[2]};
    return true;
}

// "x,y" or "x,y,z".
bool ParseAcceleration(const std::string& text, Vector3& out) {
    float v[3] = {0, 0, 0};
    size_t n = 0, at = 0;
    while (n < 3) {
        size_t comma = text.find(',', at);
        std::string part = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        char* end = nullptr;
        double d = std::strtod(part.c_str(), &end);
        if (part.empty() || *end != '\0' || !std::isfinite(d)) return false;
        v[n++] = static_cast<float>(d);
        if (comma == std::string::npos) break;
        at = comma + 1;
        if (n == 3) return false;  // a fourth value
    }
    if (n < 2) return false;
    out = {v[0], v[1], v[2]};
    return true;
}
// {"Class.method": [{"method": "...", "arg": "text" | {...}}, ...], ...}
bool RepliesValid(const nlohmann::json& replies) {
    if (!replies.is_object()) return false;
    for (const auto& [call, list] : replies.items()) {
        if (call.find('.') == std::string::npos || !list.is_array()) return false;
        for (const auto& r : list) {
            if (!r.is_object() || !r.contains("method") || !r["method"].is_string()) return false;
            if (auto arg = r.find("arg"); arg != r.end() && !arg->is_string() && !arg->is_object()) return false;
        }
    }
    return true;
}
}  // namespace

HostBridge& HostBridge::Get() { return *Current(); }
void HostBridge::Set(std::unique_ptr<HostBridge> bridge) {
    Current() = bridge ? std::move(bridge) : std::make_unique<DesktopHostBridge>();
    if (auto* desktop = dynamic_cast<DesktopHostBridge*>(Current().get())) desktop->ApplyDevice();
}

bool HostBridge::DeliverMessage(const std::string& method, const std::optional<std::string>& arg) {
    // The desktop's sensor, not a message to the shell.
    if (method == kAccelerationMessage) {
        Vector3 a;
        if (!arg || !ParseAcceleration(*arg, a)) {
            Log::Warning(std::string("host message ") + kAccelerationMessage + " needs x,y[,z], got " + arg.value_or(""));
            return false;
        }
        Input::SetAcceleration(a);
        return true;
    }
    GameObject* target = GameObject::Find(kHostObjectName);
    if (!target) {
        Log::Warning("host message " + method + " dropped: no object named " + kHostObjectName);
        return false;
    }
    if (!target->SendMessage(method, arg)) {
        Log::Warning("host message " + method + " has no receiver on " + kHostObjectName);
        return false;
    }
    return true;
}

// On failure the result is nullptr and `error` says why. The path is passed on to FromText only to
// name the file in messages.
std::unique_ptr<DesktopHostBridge> DesktopHostBridge::FromFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read host profile " + path;
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return FromText(ss.str(), path, error);
}

std::unique_ptr<DesktopHostBridge> DesktopHostBridge::FromText(std::string_view text, const std::string& path,
                                                               std::string& error) {
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "host profile " + path + " is not a JSON object";
        return nullptr;
    }
    // The device object is checked here, where the file is named, not when it is applied.
    if (auto it = j.find("device"); it != j.end()) {
        if (!DeviceProfile::FromJson(*it, {}, "host profile " + path, error)) return nullptr;
        Vector3 a;
        if (auto acc = it->find("acceleration"); acc != it->end() && !ReadAcceleration(*acc, a)) {
            error = "host profile " + path + ": device.acceleration must be [x, y] or [x, y, z] numbers";
            return nullptr;
        }
    }
    if (auto it = j.find("replies"); it != j.end() && !RepliesValid(*it)) {
        error = "host profile " + path +
                ": replies must map \"Class.method\" to a list of {\"method\": text, \"arg\": text or object}";
        return nullptr;
    }
    return std::make_unique<DesktopHostBridge>(std::move(j));
}

void DesktopHostBridge::Record(const std::string& cls, const std::string& method, std::vector<std::string> args) {
    calls_.push_back({cls, method, std::move(args)});
    auto replies = profile_.find("replies");
    if (replies == profile_.end() || !replies->is_object()) return;
    auto list = replies->find(ShortName(cls) + "." + method);
    if (list == replies->end() || !list->is_array()) return;
    const std::string call = ShortName(cls) + "." + method;
    for (const auto& r : *list) {
        if (!r.is_object() || !r.contains("method") || !r["method"].is_string()) continue;
        std::optional<std::string> arg;
        if (auto a = r.find("arg"); a != r.end()) arg = a->is_string() ? a->get<std::string>() : a->dump();
        HandOff::Post([message = r["method"].get<std::string>(), arg = std::move(arg), call] {
            Log::Info("host reply " + message + " to " + call);
            HostBridge::DeliverMessage(message, arg);
        });
    }
}

void DesktopHostBridge::ApplyDevice() const {
    auto device = profile_.find("device");
    if (device == profile_.end() || !device->is_object()) return;
    Vector3 a;
    if (auto acc = device->find("acceleration"); acc != device->end() && ReadAcceleration(*acc, a))
        Input::SetAcceleration(a);
}

// The short class name is tried first: with entries under both "SDKHelper" and the full name, the
// short one wins, but a method missing there is still looked up under the full name. The result
// points into profile_, so it must not outlive the bridge.
const nlohmann::json* DesktopHostBridge::Answer(const std::string& cls, const std::string& method) const {
    std::string shortName = ShortName(cls);
    for (const std::string& key : {shortName, cls}) {
        auto it = profile_.find(key);
        if (it != profile_.end() && it->is_object()) {
            auto m = it->find(method);
            if (m != it->end()) return &*m;
        }
    }
    return nullptr;
}

std::string DesktopHostBridge::CallStaticString(const std::string& cls, const std::string& method,
                                                const std::vector<std::string>& args) {
    Record(cls, method, args);
    const auto* a = Answer(cls, method);
    if (!a) return "";
    if (a->is_string()) return a->get<std::string>();
    if (a->is_boolean()) return a->get<bool>() ? "true" : "false";
    return a->dump();
}

int DesktopHostBridge::CallStaticInt(const std::string& cls, const std::string& method,
                                     const std::vector<std::string>& args) {
    Record(cls, method, args);
    const auto* a = Answer(cls, method);
    if (a && a->is_number_integer()) return a->get<int>();
    if (a && a->is_string()) {
        try {
            return std::stoi(a->get<std::string>());
        } catch (...) {
        }
    }
    return 0;
}

void DesktopHostBridge::CallStatic(const std::string& cls, const std::string& method,
                                   const std::vector<std::string>& args) {
    LogCommand(cls, method, args);
    Record(cls, method, args);
}

void DesktopHostBridge::CallStaticInt1(const std::string& cls, const std::string& method, int arg) {
    LogCommand(cls, method, {std::to_string(arg)});
    Record(cls, method, {std::to_string(arg)});
}

void DesktopHostBridge::SetStaticInt(const std::string& cls, const std::string& field, int value) {
    // The key uses the short class name, so the short and the full spelling of a class reach the
    // same value.
    staticInts_[ShortName(cls) + "." + field] = value;
}

int DesktopHostBridge::GetStaticInt(const std::string& cls, const std::string& field) {
    auto it = staticInts_.find(ShortName(cls) + "." + field);
    // A value set at run time takes precedence over the profile; without either the field reads as
    // 0.
    if (it != staticInts_.end()) return it->second;
    const auto* a = Answer(cls, field);
    return a && a->is_number_integer() ? a->get<int>() : 0;
}

}  // namespace quendra
