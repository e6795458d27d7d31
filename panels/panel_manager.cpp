// Opening and closing panels, the logout and the reset request.
#include "panels/panel_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/log.h"
#include "engine/core/object_template.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"
#include "framework/game_reset.h"
#include "panels/lua_behaviour.h"
#include "panels/panel_hooks.h"
#include "resources/auto_resource_manager.h"
#include "scripting/call_bridge.h"
#include "scripting/lua_manager.h"

namespace quendra {

namespace {
// A direct child by name; one already being destroyed counts as gone.
Transform* ChildNamed(Transform* root, const std::string& name) {
    if (!root) return nullptr;
    // Skipping children that await destruction lets a panel be opened again in the same frame in
    // which its old copy was closed.
    for (Transform* child : root->children())
        if (child->gameObject()->name() == name && !child->gameObject()->pendingDestroy()) return child;
    return nullptr;
}
}  // namespace

// Null when the resource manager is absent or of another type, so callers test the result.
AutoResourceManager* PanelManager::Res() { return dynamic_cast<AutoResourceManager*>(ResManager()); }

Transform* PanelManager::Parent() {
    if (!parent) {
        auto roots = GameObject::FindGameObjectsWithTag(kRootTag);
        if (!roots.empty()) parent = roots.front()->transform();
    }
    return parent.Get();
}

void PanelManager::CreatePanel(const std::string& name, LuaFunction func) {
    StartCreation(name, [name](AutoResourceManager& res) { return res.GetUIPrefab(name); }, std::move(func));
}

void PanelManager::CreatePanelWithPath(const std::string& path, const std::string& name, LuaFunction func) {
    StartCreation(name, [path, name](AutoResourceManager& res) { return res.GetUIPrefab(path, name); },
                  std::move(func));
}

void PanelManager::StartCreation(std::string name, TemplateGetter getter, LuaFunction func) {
    // The routine takes its arguments by value: it outlives this call, and references would dangle
    // after its first wait.
    StartCoroutine(CreatePanelRoutine(std::move(name), std::move(getter), std::move(func)));
}

GameObject* PanelManager::Place(const GameObject* tmpl, Transform* under) {
    GameObject* copy = ObjectTemplate::Instantiate(tmpl, under);
    if (!copy) return nullptr;
    // The copy must carry the template's name, because the duplicate check and ClosePanel find
    // panels by name.
    copy->SetName(tmpl->name());
    copy->SetLayer(LayerMask::NameToLayer("UI"));
    copy->transform()->SetLocalScale(Vector3::one());
    copy->transform()->SetLocalPosition(Vector3::zero());
    return copy;
}

Routine PanelManager::CreatePanelRoutine(std::string name, TemplateGetter getter, LuaFunction func) {
    AutoResourceManager* res = Res();
    // A Ref rather than a pointer, since the template may be gone after the wait.
    Ref<GameObject> tmpl(res ? getter(*res) : nullptr);
    // Counts this creation as under way; each exit below takes it back exactly once.
    ++openCnt;
    co_await EndOfFrame{};

    // The duplicate check is made now, a frame after the request: of two requests for one panel,
    // the later finds the first copy.
    Transform* root = Parent();
    const GameObject* t = tmpl.Get();
    // The comparison uses the template's name, not the requested one: CreatePanel("Bag") looks for
    // a child "BagPanel". One message covers both a missing template and a panel already open.
    if (!t || ChildNamed(root, t->name())) {
        Log::Error("Missing Prefab Name = " + name);
        --openCnt;
        co_return;
    }
    if (!root) {
        Log::Error("CreatePanel " + name + ": no UI root (no object tagged " + kRootTag + ")");
        --openCnt;
        co_return;
    }
    Ref<GameObject> panel(Place(t, root));
    co_await EndOfFrame{};

    // The wait is over, so the count drops before the null check, and a panel closed meanwhile is
    // not counted forever.
    --openCnt;
    GameObject* go = panel.Get();
    if (!go) co_return;  // closed or destroyed meanwhile
    auto* behaviour = go->AddComponent<LuaBehaviour>();
    // The behaviour is attached and initialised before the script's function runs, so that
    // function gets a panel on which handlers can be registered.
    behaviour->OnInit("", true);
    if (!func.IsNull()) {
        (void)func.Call(Ref<GameObject>(go));
        // The function serves one creation only, so it is released after its call.
        func.Dispose();
    }
    (void)Util::CallMethod("StepGuidCtrl", "OpenPanelCheck", panel);
    Log::Info("StartCreatePanel------>>>>" + name);
}

void PanelManager::ClosePanel(const std::string& name) {
    // `name` is the object's name, such as "BagPanel", not the "Bag" given to CreatePanel.
    Transform* found = ChildNamed(Parent(), name);
    if (!found) return;
    if (AutoResourceManager* res = Res()) res->CloseUIPrefab(name);
    // The guide sees the closing panel while it still exists: a destroy outside a frame is immediate.
    GameObject* panel = found->gameObject();
    (void)Util::CallMethod("StepGuidCtrl", "ClosePanelCheck", Ref<Transform>(found));
    World::Get().Destroy(panel);
}

GameObject* PanelManager::GreateUiElement(const std::string& abName, const std::string& resName, GameObject* root,
                                          const std::string& panelName) {
    AutoResourceManager* res = Res();
    GameObject* tmpl = res ? res->GetUIElement(abName, resName, panelName) : nullptr;
    if (!tmpl || !root) return nullptr;
    return Place(tmpl, root->transform());
}

void PanelManager::Cancellation() {
    AutoResourceManager* res = Res();
    GameObject* white = res ? res->GetEffect(kWhiteScreenBundle, kWhiteScreenEffect, "") : nullptr;
    if (white) {
        for (Renderer* r : white->GetComponentsInChildren<Renderer>(true)) r->SetSortingOrder(kWhiteScreenSortingOrder);
        World::Get().Destroy(white, kWhiteScreenSeconds);
    } else {
        // The white screen only covers the switch; the logout goes on without it.
        Log::Error(std::string("Cancellation: no white screen ") + kWhiteScreenEffect + " in " + kWhiteScreenBundle);
    }
    // Both delays count from this call: the clearing starts at 0.15 s, while the white screen is
    // due to be destroyed at 1.0 s, so it is meant to cover the switch.
    Invoke([this] { CancellationStep(); }, kCancellationStepSeconds);
}

void PanelManager::CancellationStep() {
    if (AutoResourceManager* res = Res()) res->ClearScene();
    Util::ClearMemory();
    // The script hears of the logout only when the loading screen reports its end, after the scene
    // and memory were cleared.
    PanelHooks::ShowCancellationLoading([] { (void)Util::CallMethod("Game", "OnCancellation"); });
}

void PanelManager::WillResetGame(bool ischangeHd) {
    isResetGame = true;
    // Update compares against this frame: a request in frame 100 is carried out in frame 101 at
    // the earliest. A second request before then overwrites both the frame and the HD choice.
    resetRequestFrame = Time::frameCount();
    GameReset().isChangeHD = ischangeHd;
}

void PanelManager::ReturnHomePage() { (void)Util::CallMethod("UIManager", "BackToHomePage"); }

void PanelManager::Update() {
    // A request made during this frame's updates waits for the next frame.
    if (!isResetGame || Time::frameCount() <= resetRequestFrame) return;
    // Cleared before the reset runs, so a request made during the reset is kept for later. If the
    // scripts are not running, the request is dropped, not retried.
    isResetGame = false;
    if (LuaManager::isStart) PanelHooks::ResetGame();
}

}  // namespace quendra
