// The battle/map scene switch.
#include "battle/scene_tools.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "framework/shell_context.h"
#include "scripting/call_bridge.h"

namespace quendra {
namespace {
struct SceneState {
    float pro = 0;
    Ref<SceneTools> instance;
    std::string sce;
    int listener = -1;
    // A switch of ours is on its way: its loading screen must cover the new scene too.
    bool switching = false;
    SceneLoadingHooks hooks;
    void Reset() {
        // The listener goes first, because the assignment below overwrites its id with -1 and it
        // could no longer be removed.
        if (listener >= 0) SceneManager::RemoveSceneLoaded(listener);
        *this = SceneState{};
    }
};
SceneState& S() { return ShellContext::State<SceneState>(); }
}  // namespace

// These references bind once, during static initialization; Reset assigns into the same object, so
// they stay valid across it.
float& SceneTools::pro = S().pro;
Ref<SceneTools>& SceneTools::mInstance = S().instance;
std::string& SceneTools::sce = S().sce;

void SceneLoadingHooks::Set(SceneLoadingHooks hooks) { S().hooks = std::move(hooks); }
const SceneLoadingHooks& SceneLoadingHooks::Get() { return S().hooks; }

void SceneTools::Subscribe() {
    SceneState& s = S();
    // A second listener would run OnSceneLoad twice per load and schedule two hand-offs.
    if (s.listener >= 0) return;
    s.listener = SceneManager::AddSceneLoaded([](const std::string& name) { OnSceneLoad(name); });
}

void SceneTools::Awake() { Subscribe(); }

SceneTools* SceneTools::Instance() {
    Subscribe();
    if (SceneTools* t = mInstance.Get()) return t;
    GameObject* go = GameObject::Create(kObjectName);
    // The object has to outlive scene changes, since the delayed hand-off runs on it.
    World::Get().DontDestroyOnLoad(go);
    mInstance = go->AddComponent<SceneTools>();
    return mInstance.Get();
}

void SceneTools::Switch(const char* scene) {
    Subscribe();
    const SceneLoadingHooks& h = S().hooks;
    if (h.open) h.open(true);
    // Set before LoadScene, because OnSceneLoad reads it to decide whether to reopen the loading
    // screen.
    S().switching = true;
    SceneManager::LoadScene(scene);
}

void SceneTools::GotoBattle() { Switch(kBattleScene); }
void SceneTools::GotoMap() { Switch(kMapScene); }

void SceneTools::OnSceneLoad(const std::string& sc) {
    SceneState& s = S();
    const SceneLoadingHooks& h = s.hooks;
    // The old scene's interface took the screen with it; it stays up until the hand-off.
    if (s.switching && h.open && h.isOpen && !h.isOpen()) h.open(false);
    // Cleared so that a later load not started by Switch leaves a closed screen closed.
    s.switching = false;
    pro = 1;
    if (h.progress) h.progress(pro);
    // Stored for pross, which compares it with kBattleScene when the delay ends; any other scene
    // name takes the kGotoMap call.
    sce = sc;
    SceneTools* t = Instance();
    t->Invoke([t] { t->pross(); }, kHandOffSeconds);
}

void SceneTools::pross() {
    (void)Util::CallMethod(kModule, sce == kBattleScene ? kEnterBattle : kGotoMap);
    // The screen closes only after the script call returns, and closes whatever its result, which
    // is discarded above.
    const SceneLoadingHooks& h = S().hooks;
    if (h.close)
        h.close();
    else
        Log::Error("SceneTools: no loading screen is connected");
}

}  // namespace quendra
