// Base of every manager and view: the registry and cached lookups of the well-known managers.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "framework/facade.h"
#include "framework/message.h"

namespace quendra {

class Base : public Component {
    QUENDRA_COMPONENT(Base)
public:
    AppFacade& facade();
    // Each answers the component registered under its name, looked up again once destroyed.
    Component* LuaManager() { return Lookup(m_LuaMgr, "LuaScriptMgr"); }
    Component* ResManager() { return Lookup(m_ResMgr, "AutoResourceManager"); }
    Component* NetManager() { return Lookup(m_NetMgr, "NetworkManager"); }
    Component* SoundManager() { return Lookup(m_SoundMgr, "SoundManager"); }
    Component* TimerManager() { return Lookup(m_TimerMgr, "TimeManager"); }
    Component* ThreadManager() { return Lookup(m_ThreadMgr, "ThreadManager"); }
    Component* ObjPoolManager() { return Lookup(m_ObjectPoolMgr, "ObjectPoolManager"); }

    static void RegisterMessage(IView* listener, const std::vector<std::string>& names);
    static void RemoveMessage(IView* listener, const std::vector<std::string>& names);

private:
    Component* Lookup(Ref<Component>& cache, const char* name);
    Ref<Component> m_LuaMgr, m_ResMgr, m_NetMgr, m_SoundMgr, m_TimerMgr, m_ThreadMgr, m_ObjectPoolMgr;
};

// Base of the registered managers.
class Manager : public Base {
    QUENDRA_COMPONENT(Manager)
};

// A notification listener component; stops listening when destroyed.
class View : public Base, public IView {
    QUENDRA_COMPONENT(View)
public:
    void OnNotification(const Message& message) override {}
    void OnDestroy() override;
};

}  // namespace quendra
