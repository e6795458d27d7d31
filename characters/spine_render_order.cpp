// Skeleton render order inside a UI panel.
#include "characters/spine_render_order.h"

#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"
#include "engine/skeleton/skeleton_renderer.h"
#include "engine/ui/ui_panel.h"

namespace quendra {
// Keeps a skeleton's render queue equal to its panel's starting queue. Awake caches the renderers,
// Start takes the first number, and LateUpdate compares the panel's current number with _queue, so
// the off-and-on switch in SetRenderQ is not repeated while the number stands still. Without a
// panel, Start, LateUpdate and ResetRenderQ change nothing.
void SpineRenderOrder::Awake() {
    _mGame = gameObject();
    _mTrans = transform();
    if (UIPanel* p = Parent.Get()) p->ReserveEffectQueues(1);
    _mRender = gameObject()->GetComponent<SkeletonRenderer>();
    _meshRender = gameObject()->GetComponent<MeshRenderer>();
}

void SpineRenderOrder::Start() {
    UIPanel* p = Parent.Get();
    if (!p) return;
    if (MeshRenderer* m = _meshRender.Get()) m->SetSortingOrder(p->sortingOrder);
    _queue = p->startingRenderQueue();
    p->ReserveEffectQueues(1);
    SetRenderQ();
}

void SpineRenderOrder::SetRenderQ() {
    // Re-activating makes the renderer pick the override up as a fresh object would.
    gameObject()->SetActive(false);
    if (SkeletonRenderer* r = _mRender.Get()) {
        r->needControllerRenderQueue = true;
        r->renderQueue = _queue;
    }
    gameObject()->SetActive(true);
}

void SpineRenderOrder::LateUpdate() {
    UIPanel* p = Parent.Get();
    if (!p) return;
    if (int q = p->startingRenderQueue(); q != _queue) {
        _queue = q;
        SetRenderQ();
    }
}

void SpineRenderOrder::ResetRenderQ() {
    UIPanel* p = Parent.Get();
    if (!p) return;
    p->ReserveEffectQueues(1);
    p->Refresh();
    // Storing the number here keeps the next LateUpdate from seeing a difference and re-activating
    // the object a second time.
    _queue = p->startingRenderQueue();
    SetRenderQ();
}

}  // namespace quendra
