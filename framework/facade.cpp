// Registry.
#include "framework/facade.h"

#include <utility>

#include "framework/noti_const.h"
#include "framework/start_up_command.h"

namespace quendra {

// Keeps managers by name and forwards commands to the shell context's Controller. The registry
// lives in AppFacade's RegistryState, so facades share one map, one cached game manager object and
// one version number. Instance creates the facade on first use, which registers the start command;
// StartUp then runs that command and removes it, and Reset empties the registry.
Facade::Facade() : m_controller(&Controller::Instance()) {}

std::map<std::string, Ref<Component>>& Facade::m_Managers() { return AppFacade::S().managers; }

Ref<GameObject>& Facade::m_GameManager() { return AppFacade::S().gameManager; }

void Facade::RegisterCommand(const std::string& name, Controller::CommandFactory factory) {
    m_controller->RegisterCommand(name, std::move(factory));
}
void Facade::RemoveCommand(const std::string& name) { m_controller->RemoveCommand(name); }
bool Facade::HasCommand(const std::string& name) { return m_controller->HasCommand(name); }
void Facade::RemoveMultiCommand(const std::vector<std::string>& names) {
    for (const auto& n : names) RemoveCommand(n);
}
void Facade::SendMessageCommand(const std::string& name, std::any body) {
    m_controller->ExecuteCommand(Message(name, std::move(body)));
}

GameObject* Facade::AppGameManager() {
    auto& cached = m_GameManager();
    // Searches again while the cached reference is empty, so a failed lookup isn't remembered.
    if (!cached) cached = GameObject::Find("GameManager");
    return cached.Get();
}

void Facade::WakeManager(Component* c) { c->gameObject()->Wake(c); }

Component* Facade::GetManagerComponent(const std::string& typeName) {
    auto it = m_Managers().find(typeName);
    return it == m_Managers().end() ? nullptr : it->second.Get();
}

void Facade::RemoveManager(const std::string& typeName) {
    auto it = m_Managers().find(typeName);
    if (it == m_Managers().end()) return;
    // The component may already be gone while its name is still in the map; the name is erased
    // either way, since AddManager refuses a name that is present.
    if (Component* c = it->second.Get()) World::Get().Destroy(c);
    m_Managers().erase(it);
    ManagersChanged();
}

uint64_t Facade::ManagersVersion() { return AppFacade::S().version; }

void Facade::ManagersChanged() { AppFacade::S().version = AppFacade::RegistryState::NextVersion(); }

uint64_t AppFacade::RegistryState::NextVersion() {
    static uint64_t counter = 0;
    // The first value is 1. The counter is kept outside the registry state, so a reset moves on to
    // a new number instead of starting over.
    return ++counter;
}

std::vector<std::string> Facade::ManagerNames() const {
    std::vector<std::string> out;
    for (auto& [n, c] : m_Managers()) out.push_back(n);
    return out;
}

AppFacade::AppFacade() { RegisterCommand<StartUpCommand>(NotiConst::START_UP); }

AppFacade& AppFacade::Instance() {
    auto& s = S();
    if (!s.instance) s.instance = new AppFacade();
    return *s.instance;
}

bool AppFacade::Exists() { return S().instance != nullptr; }

void AppFacade::StartUp() {
    // The command runs inside this call, so it has returned before its name is removed.
    SendMessageCommand(NotiConst::START_UP);
    RemoveMultiCommand({NotiConst::START_UP});
}

void AppFacade::Reset() { S().Reset(); }

void AppFacade::RegistryState::Reset() {
    // instance becomes null before the destructor runs, so Exists() already answers false during
    // it.
    delete std::exchange(instance, nullptr);
    gameManager = nullptr;
    managers.clear();
    version = NextVersion();
}

}  // namespace quendra
