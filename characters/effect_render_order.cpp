// Effect render order inside a UI panel.
#include "characters/effect_render_order.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/ui/ui_panel.h"
#include "engine/ui/ui_root.h"

namespace quendra {
// Moves an effect's renderers into the render-queue range of its parent panel and shrinks the
// effect on screens narrower than the design. Awake records the renderers with their authored
// queues, Start copies the panel's sorting order and starting queue, and Update reapplies the
// queues when that start moves. Parent has to be set before Start, the only place where the
// sorting order is copied.
void EffectRenderOrder::Awake() {
    _mGame = gameObject();
    _mTrans = transform();
    for (Renderer* r : gameObject()->GetComponentsInChildren<Renderer>(true)) mRendersList.emplace_back(r);
    for (Transform* t : gameObject()->GetComponentsInChildren<Transform>(true)) mParticleSystemList.emplace_back(t);
    if (UIPanel* p = Parent.Get()) p->ReserveEffectQueues(1);
    for (const Ref<Renderer>& ref : mRendersList) {
        // material() gives the renderer its own instance, so moving it leaves other effects alone.
        if (std::shared_ptr<Material> m = ref->material()) renderQueueList.push_back({m->renderQueue(), ref});
    }
    const int w = Screen::width(), h = Screen::height();
    if (w > 0 && h > 0 && UIRoot::ManualWidth > 0 && UIRoot::ManualHeight > 0) {
        const float screen = static_cast<float>(w) / static_cast<float>(h);
        const float design = static_cast<float>(UIRoot::ManualWidth) / static_cast<float>(UIRoot::ManualHeight);
        if (screen < design) {
            // A 1024x768 screen (1.333) against a 1280x720 design (1.778) gives a ratio of 0.75.
            ratio = screen / design;
            for (const Ref<Transform>& t : mParticleSystemList)
                if (Transform* tr = t.Get()) tr->SetLocalScale(tr->localScale() * ratio);
        }
    }
}

void EffectRenderOrder::Start() {
    UIPanel* p = Parent.Get();
    if (!p) {
        Log::Warning(gameObject()->name() + ": EffectRenderOrder has no Parent panel");
        return;
    }
    for (const Ref<Renderer>& r : mRendersList)
        if (r) r->SetSortingOrder(p->sortingOrder);
    _queue = p->startingRenderQueue();
    p->ReserveEffectQueues(1);
    SetRenderQ();
}

void EffectRenderOrder::SetRenderQ() {
    UIPanel* p = Parent.Get();
    if (!p) return;
    int m = 0;
    for (const RenderStruct& rs : renderQueueList) {
        Renderer* r = rs._render.Get();
        if (!r) continue;
        r->gameObject()->SetLayer(p->gameObject()->layer());
        // Worked out from the authored queue, not the current one, so repeated calls do not drift:
        // authored 3002 gives offset 2, and a panel start of 3100 puts the material at 3102.
        const int offset = rs._queue - kAuthoredBase;
        if (std::shared_ptr<Material> mat = r->material()) mat->SetRenderQueue(_queue + offset);
        m = std::max(m, offset);
    }
    // The largest offset plus one covers the range: offsets 0 and 2 reserve 3 queues. As m starts
    // at 0, at least one is reserved even with no live renderer.
    p->ReserveEffectQueues(m + 1);
}

void EffectRenderOrder::Update() {
    UIPanel* p = Parent.Get();
    if (!p) return;
    if (int q = p->startingRenderQueue(); q != _queue) {
        _queue = q;
        SetRenderQ();
    }
}

}  // namespace quendra
