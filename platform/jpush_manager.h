// Push notifications: JPushManager forwards the scripts' requests to the host's push service;
// nothing comes back on this path (the registration id comes through the SDK bridge).
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "framework/shell_context.h"

namespace quendra {

class JPushManager : public Component {
    QUENDRA_COMPONENT(JPushManager)
public:
    static constexpr const char* kObjectName = "JPushObj";
    struct PushState {
        Ref<JPushManager> instance;
    };

    // Made on a new object "JPushObj" on first use (null only when no object can be made).
    static JPushManager* Instance();

    // Each list element goes to the host as its own argument, in list order.
    void ActJPush(const std::vector<std::string>& _params);
    void AddLocalNotification(const std::vector<std::string>& _params);
    void RemoveLocalNotification(const std::string& notificationId);
    void ClearAllNotifications();

    void Awake() override;
};

}  // namespace quendra

namespace quendra::SDK {

struct JPushInterface {
    static void ActJPush(const std::vector<std::string>& _params);
    static void AddLocalNotification(const std::vector<std::string>& _params);
    static void RemoveLocalNotification(const std::string& notificationId);
    static void ClearAllNotifications();
};

}  // namespace quendra::SDK
