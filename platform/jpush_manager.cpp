// Push notification requests to the host.
#include "platform/jpush_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/host_bridge.h"

namespace quendra {
namespace {
// Relays push requests to static methods of the host's helper class. The static JPushInterface
// functions fetch the shared component, which is created on first use, and call its method of the
// same name; that method passes its strings to the host, again under the same name. The component
// is remembered in the shell context's state, which Awake fills in and Instance reads.
JPushManager::PushState& S() { return ShellContext::State<JPushManager::PushState>(); }
void Host(const char* method, const std::vector<std::string>& args) {
    HostBridge::Get().CallStatic(kSDKHelperClass, method, args);
}
}  // namespace

JPushManager* JPushManager::Instance() {
    if (JPushManager* m = S().instance.Get()) return m;
    GameObject* go = GameObject::Create(kObjectName);
    if (!go) return nullptr;
    // The new component is not stored here: Awake records it, and until that has run another call
    // would create a second object.
    return go->AddComponent<JPushManager>();
}

void JPushManager::Awake() {
    // The first component to wake keeps the slot; a later one leaves it unchanged.
    if (!S().instance) S().instance = this;
}

void JPushManager::ActJPush(const std::vector<std::string>& _params) { Host("ActJPush", _params); }
void JPushManager::AddLocalNotification(const std::vector<std::string>& _params) {
    Host("AddLocalNotification", _params);
}
void JPushManager::RemoveLocalNotification(const std::string& notificationId) {
    Host("RemoveLocalNotification", {notificationId});
}
void JPushManager::ClearAllNotifications() { Host("ClearAllNotifications", {}); }

}  // namespace quendra

namespace quendra::SDK {

void JPushInterface::ActJPush(const std::vector<std::string>& _params) {
    if (auto* m = JPushManager::Instance()) m->ActJPush(_params);
}
void JPushInterface::AddLocalNotification(const std::vector<std::string>& _params) {
    if (auto* m = JPushManager::Instance()) m->AddLocalNotification(_params);
}
void JPushInterface::RemoveLocalNotification(const std::string& notificationId) {
    if (auto* m = JPushManager::Instance()) m->RemoveLocalNotification(notificationId);
}
void JPushInterface::ClearAllNotifications() {
    if (auto* m = JPushManager::Instance()) m->ClearAllNotifications();
}

}  // namespace quendra::SDK
