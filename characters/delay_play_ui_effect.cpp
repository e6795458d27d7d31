// Delayed interface effects of a panel.
#include "characters/delay_play_ui_effect.h"

#include <algorithm>
#include <memory>

#include "characters/effect_render_order.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/object_template.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/ui_panel.h"

namespace quendra {

std::string DelayPlayUIEffect::TemplatePath(const std::string& name) {
    return "Effect/Prefab/Effect_Prefab_" + name + "/" + name;
}

void DelayPlayUIEffect::Awake() {
    m_Trans = transform();
    m_Panel = gameObject()->GetComponent<UIPanel>();
    if (!m_Panel) m_Finish = true;
}

void DelayPlayUIEffect::Update() {
    if (m_Finish) {
        World::Get().Destroy(this);
        return;
    }
    // Lists of different lengths pair only as far as the shorter one; the rest is never spawned.
    if (Delay.size() != Effect.size() || Delay.empty()) m_Finish = true;
    const size_t pairs = std::min(Delay.size(), Effect.size());
    removeDelay.clear();
    removeEffect.clear();
    m_CurDt += Time::deltaTime();
    std::vector<bool> spawned(pairs, false);
    for (size_t i = 0; i < pairs; ++i) {
        if (Delay[i] > m_CurDt) continue;
        removeDelay.push_back(Delay[i]);
        removeEffect.push_back(Effect[i]);
        spawned[i] = true;
        Spawn(Effect[i]);
    }
    // Remove by index so equal delays or names of other pairs are left alone.
    size_t out = 0;
    for (size_t i = 0; i < pairs; ++i) {
        if (spawned[i]) continue;
        Delay[out] = Delay[i];
        Effect[out] = Effect[i];
        ++out;
    }
    if (Delay.size() == Effect.size()) {
        Delay.resize(out);
        Effect.resize(out);
    } else {
        Delay.clear();
        Effect.clear();
    }
}

void DelayPlayUIEffect::Spawn(const std::string& name) {
    // An unknown name is logged once (by the template loader) and skipped.
    GameObject* go = ObjectTemplate::InstantiateResource(TemplatePath(name));
    if (!go) return;
    Transform* t = go->transform();
    t->SetParent(m_Trans.Get(), false);
    t->SetLocalPosition({0, 0, 0});
    t->SetLocalScale({1, 1, 1});
    auto order = std::make_unique<EffectRenderOrder>();
    EffectRenderOrder* e = order.get();
    e->Parent = m_Panel;
    go->AttachDeferred(std::move(order));
    go->Wake(e);
}

}  // namespace quendra
