// Touch effects.
#include "characters/click_effect.h"

#include <nlohmann/json.hpp>

#include "engine/assets/template_asset.h"
#include "engine/core/builtin_resources.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/layer_mask.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "framework/shell_context.h"

namespace quendra {
namespace {
// Shows a short effect at each press of mouse button 0. The init hook finds the camera object, its
// ClickEffect and the effect template, and stores them in this shared state. Update then spawns an
// instance per press through AddEffect, counts down the remaining time of each and destroys those
// that have run out.
struct ClickState {
    Ref<ClickEffect> script;
    std::shared_ptr<TemplateAsset> effect;
    Ref<Camera> camera;
};
ClickState& S() { return ShellContext::State<ClickState>(); }

std::shared_ptr<TemplateAsset> LoadTemplate(const char* path) {
    auto text = BuiltinResources::Load(path);
    if (!text) {
        Log::Error(std::string("template not found: ") + path);
        return nullptr;
    }
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // check catches.
    auto json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        Log::Error(std::string("template does not parse: ") + path);
        return nullptr;
    }
    // Reading the name and moving json in one call is fine: std::move only casts, and the contents
    // move inside make_shared, after the arguments are evaluated.
    return std::make_shared<TemplateAsset>(json.value("name", std::string("dianjitexiao")), std::move(json));
}

// The layer is set object by object, so the walk covers the whole subtree.
void SetLayerRecursively(GameObject* go, int layer) {
    go->SetLayer(layer);
    Transform* t = go->transform();
    for (int i = 0; i < t->childCount(); ++i) SetLayerRecursively(t->GetChild(i)->gameObject(), layer);
}
}  // namespace

Ref<ClickEffect>& ClickEffect::ClickEffectScript = S().script;
std::shared_ptr<TemplateAsset>& ClickEffect::EffectObject = S().effect;
Ref<Camera>& ClickEffect::GuiCamera = S().camera;

void ClickEffect::init() {
    // Repeated calls stop here once the script has been found.
    if (ClickEffectScript) return;
    GameObject* holder = nullptr;
    for (GameObject* go : GameObject::FindGameObjectsWithTag("EffectCamera")) {
        holder = go;
        break;
    }
    // A scene without the effect camera (the tools, the tests) has no click effects.
    if (!holder) return;
    GuiCamera = holder->GetComponent<Camera>();
    ClickEffectScript = holder->GetComponent<ClickEffect>();
    EffectObject = LoadTemplate(kTemplatePath);
}

void ClickEffect::AddEffect(Vector3 screenPos) {
    Camera* cam = GuiCamera.Get();
    // Without a camera or a loaded template, a press has no effect.
    if (!cam || !EffectObject) return;
    const Vector3 world = cam->ScreenToWorldPoint(screenPos);
    GameObject* go = EffectObject->Instantiate();
    if (!go) return;
    go->SetName(EffectObject->name);
    SetLayerRecursively(go, LayerMask::NameToLayer("ClickEffectLayer"));
    Transform* t = go->transform();
    t->SetParent(transform(), false);
    t->SetLocalScale({1, 1, 1});
    // Set after parenting: SetParent with false keeps local values, so a world position assigned
    // earlier would shift with the new parent.
    t->SetPosition(world);
    t->SetLocalEulerAngles({-30, 0, 0});
    m_AllEffectObjects.push_back({kLifetime, go});
}

void ClickEffect::Update() {
    if (Input::GetMouseButtonDown(0)) AddEffect(Input::mousePosition());
    m_RemoveEffectObjects.clear();
    for (ClickEffectData& d : m_AllEffectObjects) {
        // An effect added above is aged in the same frame: at 0.016 s per frame, 2 becomes 1.984
        // at once.
        d.time -= Time::deltaTime();
        if (d.time <= 0) m_RemoveEffectObjects.push_back(d);
    }
    for (const ClickEffectData& d : m_RemoveEffectObjects)
        if (GameObject* go = d.effect.Get()) World::Get().Destroy(go);
    // Uses the same time <= 0 test as the collection above, so exactly the entries just handled
    // are dropped.
    std::erase_if(m_AllEffectObjects, [](const ClickEffectData& d) { return d.time <= 0; });
}

}  // namespace quendra
