// The manager registry: managers by name on the "GameManager" object, and the dispatcher's front.
#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "framework/controller.h"
#include "framework/shell_context.h"

namespace quendra {

class Facade {
public:
    virtual ~Facade() = default;

    void RegisterCommand(const std::string& name, Controller::CommandFactory factory);
    template <class T>
    void RegisterCommand(const std::string& name) {
        m_controller->RegisterCommand<T>(name);
    }
    void RemoveCommand(const std::string& name);
    bool HasCommand(const std::string& name);
    template <class T>
    void RegisterMultiCommand(const std::vector<std::string>& names) {
        for (const auto& n : names) RegisterCommand<T>(n);
    }
    void RemoveMultiCommand(const std::vector<std::string>& names);
    void SendMessageCommand(const std::string& name, std::any body = {});

    // Adds a new T to the game manager object under `typeName` unless the name is taken.
    template <class T>
    T* AddManager(const std::string& typeName) {
        if (auto it = m_Managers().find(typeName); it != m_Managers().end()) return nullptr;
        GameObject* carrier = AppGameManager();
        if (!carrier) {
            Log::Error("AddManager " + typeName + ": no object named GameManager");
            return nullptr;
        }
        // Registered before the creation hook runs, so a manager's Awake can find itself and earlier ones.
        T* c = new T();
        m_Managers()[typeName] = Ref<Component>(c);
        ManagersChanged();
        Log::Info("manager registered: " + typeName);
        carrier->AttachDeferred(std::unique_ptr<Component>(c));
        WakeManager(c);
        return c;
    }

    template <class T>
    T* GetManager(const std::string& typeName) {
        return dynamic_cast<T*>(GetManagerComponent(typeName));
    }
    Component* GetManagerComponent(const std::string& typeName);
    // Changes whenever a manager name is added or removed, or the registry is reset: a caller
    // that cached a lookup by name keeps it while this stays the same.
    static uint64_t ManagersVersion();
    void RemoveManager(const std::string& typeName);
    std::vector<std::string> ManagerNames() const;

    // The scene object named "GameManager", looked up on first use and cached.
    GameObject* AppGameManager();

protected:
    Facade();
    Controller* m_controller;
    static std::map<std::string, Ref<Component>>& m_Managers();
    static Ref<GameObject>& m_GameManager();

private:
    static void WakeManager(Component* c);
    static void ManagersChanged();
};

class AppFacade : public Facade {
public:
    static AppFacade& Instance();
    // Runs the start command, then unregisters "StartUp".
    void StartUp();
    // Forgets the registry instance, the cached game manager object and every manager name.
    static void Reset();
    static bool Exists();

private:
    friend class Facade;
    // The registry instance, the cached game manager object and the manager names.
    struct RegistryState {
        AppFacade* instance = nullptr;
        Ref<GameObject> gameManager;
        std::map<std::string, Ref<Component>> managers;
        uint64_t version = NextVersion();  // unique across resets, so an old cache never matches
        void Reset();
        static uint64_t NextVersion();
    };
    static RegistryState& S() { return ShellContext::State<RegistryState>(); }
    AppFacade();
};

}  // namespace quendra
