// Pointer input to interface events.
#include "engine/ui/ui_camera.h"

#include <algorithm>
#include <tuple>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/ui/ui_panel.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_widget.h"

namespace quendra {
namespace {
// Turns mouse and touch input into events on the objects of UI widgets. Enabled cameras enlist in
// a shared registry, but Update goes on only for the first one in list(). It passes the mouse and
// each finger to Process, which chooses Press, Move or Release from the stored down flag and the
// current held state. Press picks the target by Raycast, and later drag and release events go to
// that same object even when the pointer has left it. Handlers may destroy objects, so targets are
// held as Refs and resolved again for each Notify.
std::vector<UICamera*>& Registry() {
    static std::vector<UICamera*> cameras;
    return cameras;
}
// Does nothing when the camera is not listed, so enabling, disabling and destruction can all call
// it in any order.
void Unlist(UICamera* c) {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), c), r.end());
}
Ref<UICamera>& Current() {
    static Ref<UICamera> current;
    return current;
}
}  // namespace

UICamera* UICamera::current() { return Current().Get(); }

UICamera::~UICamera() { Unlist(this); }

UIRoot* UICamera::root() const {
    for (Transform* t = transform(); t; t = t->parent())
        if (auto* r = t->gameObject()->GetComponent<UIRoot>()) return r;
    return UIRoot::active();
}

Vector3 UICamera::ScreenToWorldPoint(Vector2 screen) const {
    if (UIRoot* r = root()) return r->transform()->TransformPoint(r->ScreenToLocal(screen));
    // Without a root one world unit is one pixel and the origin is the screen centre: on an 800 by
    // 600 screen, (500, 300) becomes (100, 0, 0).
    return {screen.x - Screen::width() * 0.5f, screen.y - Screen::height() * 0.5f, 0};
}

Vector2 UICamera::WorldToScreenPoint(Vector3 world) const {
    if (UIRoot* r = root()) return r->LocalToScreen(r->transform()->InverseTransformPoint(world));
    return {world.x + Screen::width() * 0.5f, world.y + Screen::height() * 0.5f};
}

Ray UICamera::ScreenPointToRay(Vector2 screen) const {
    return {ScreenToWorldPoint(screen), transform()->rotation() * Vector3{0, 0, 1}};
}

GameObject* UICamera::Raycast(Vector2 screen) const {
    Vector3 world = ScreenToWorldPoint(screen);
    UIRoot* r = root();
    GameObject* best = nullptr;
    std::tuple<int, int, int> bestKey{};
    for (UIWidget* w : UIWidget::ActiveWidgets()) {
        if (!w->collider) continue;
        if (r && !w->transform()->IsChildOf(r->transform())) continue;
        if (!w->ContainsWorldPoint(world)) continue;
        UIPanel* p = w->panel();
        if (p && !p->IsVisible(world)) continue;
        // Tuples compare from left to right, so sorting order 1 beats order 0 whatever the depths
        // are. A widget without a panel counts as order 0 and panel depth 0.
        std::tuple<int, int, int> key{p ? p->sortingOrder : 0, p ? p->depth : 0, w->depth};
        // Equal keys: the newer widget is drawn over the older one.
        if (!best || key >= bestKey) {
            best = w->gameObject();
            bestKey = key;
        }
    }
    return best;
}

void UICamera::Notify(GameObject* target, const std::function<void(UIEventHandler&)>& event) {
    if (!target) return;
    // Handlers are gathered before any is called, because a handler may add or remove components
    // and so upset a loop over the object's own list.
    std::vector<Ref<Component>> handlers;
    for (const auto& c : target->components())
        if (dynamic_cast<UIEventHandler*>(c.get())) handlers.emplace_back(c.get());
    for (auto& ref : handlers) {
        Component* c = ref.Get();
        // Checked right before the call, since an earlier handler of the same event may have
        // destroyed or disabled this one.
        if (!c || c->pendingDestroy() || !c->isActiveAndEnabled()) continue;
        event(*dynamic_cast<UIEventHandler*>(c));
    }
}

std::vector<UICamera*> UICamera::list() {
    std::vector<UICamera*> out;
    for (UICamera* c : Registry())
        if (c->isActiveAndEnabled() && !c->pendingDestroy()) out.push_back(c);
    // Re-enabling a camera moves it to the end of the registry, so the order is taken from
    // instance IDs instead.
    std::sort(out.begin(), out.end(),
              [](const UICamera* a, const UICamera* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    return out;
}

UICamera* UICamera::FindGuiCamera() {
    auto cams = list();
    for (UICamera* c : cams)
        if (c->gameObject()->CompareTag("GuiCamera")) return c;
    return cams.empty() ? nullptr : cams.front();
}

void UICamera::ResetState() {
    currentTouchID = kMouseTouchId;
    lastEventPosition = {};
    isDragging = false;
    hoveredObject = nullptr;
    selectedObject = nullptr;
    Current() = nullptr;
}

void UICamera::OnEnable() {
    Unlist(this);
    Registry().push_back(this);
}

void UICamera::OnDisable() {
    Unlist(this);
    mouse_ = {};
    touches_.clear();
}

void UICamera::Update() {
    auto cams = list();
    if (cams.empty() || cams.front() != this) return;
    Current() = this;
    if (useMouse) {
        Vector3 m = Input::mousePosition();
        Vector2 pos{m.x, m.y};
        Process(mouse_, Input::GetMouseButton(0), pos, kMouseTouchId, mouseDragThreshold);
        if (Input::touchCount() == 0) UpdateHover(pos);
    }
    if (useTouch) {
        std::map<int, bool> seen;
        for (int i = 0; i < Input::touchCount(); ++i) {
            Touch t = Input::GetTouch(i);
            bool held = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
            seen[t.fingerId] = true;
            // A new finger ID gets a default entry that is not down, so its first held frame
            // becomes a press.
            Process(touches_[t.fingerId], held, t.position, t.fingerId, touchDragThreshold);
        }
        // A finger that vanished from the input without an end phase is lifted where it was.
        for (auto& [id, p] : touches_)
            if (!seen.count(id) && p.down) Process(p, false, p.lastPos, id, touchDragThreshold);
        // Lifted fingers are erased after the loop, which must not lose entries while it iterates.
        std::erase_if(touches_, [](const auto& kv) { return !kv.second.down; });
    }
}

void UICamera::Process(Pointer& p, bool held, Vector2 pos, int id, float threshold) {
    if (held && !p.down) {
        Press(p, pos, id);
    } else if (p.down) {
        currentTouchID = id;
        // Move runs before Release even in the frame of the lift, so a last jump beyond the
        // threshold still becomes a drag and cannot end as a click.
        Move(p, pos, threshold);
        if (!held) Release(p, pos);
    }
}

void UICamera::Press(Pointer& p, Vector2 pos, int id) {
    p = {};
    p.down = true;
    p.pressPos = p.lastPos = pos;
    currentTouchID = id;
    lastEventPosition = pos;
    p.pressed = Raycast(pos);
    selectedObject = p.pressed;
    Notify(p.pressed.Get(), [](UIEventHandler& h) { h.OnPress(true); });
}

void UICamera::Move(Pointer& p, Vector2 pos, float threshold) {
    if (pos == p.lastPos) return;
    lastEventPosition = pos;
    Vector2 from = p.lastPos;
    // Measured in a straight line from the press point and strictly greater: with a threshold of
    // 4, moving 4 pixels can still click and 5 starts a drag.
    if (!p.dragStarted && (pos - p.pressPos).Magnitude() > threshold) {
        p.dragStarted = true;
        isDragging = true;
        from = p.pressPos;  // the first drag carries the movement made before it began
        Notify(p.pressed.Get(), [](UIEventHandler& h) { h.OnDragStart(); });
    }
    p.lastPos = pos;
    if (p.dragStarted) {
        // With threshold 4, a press at x 10 that moves to 13 and then 16 sends nothing at first
        // and then a delta of 6; a further move to 18 sends 2.
        Vector2 delta = pos - from;
        Notify(p.pressed.Get(), [delta](UIEventHandler& h) { h.OnDrag(delta); });
    }
}

void UICamera::Release(Pointer& p, Vector2 pos) {
    lastEventPosition = pos;
    // The target and drag flag are copied out and the pointer cleared first, so the notifications
    // below do not depend on its state.
    Ref<GameObject> target = p.pressed;
    bool dragged = p.dragStarted;
    p = {};
    isDragging = false;
    if (dragged) Notify(target.Get(), [](UIEventHandler& h) { h.OnDragEnd(); });
    Notify(target.Get(), [](UIEventHandler& h) { h.OnPress(false); });
    // Raycast runs after the release handlers, so the click is lost if they destroyed the target
    // or put another widget on top of it.
    if (!dragged && target && Raycast(pos) == target.Get())
        Notify(target.Get(), [](UIEventHandler& h) { h.OnClick(); });
}

void UICamera::UpdateHover(Vector2 pos) {
    Ref<GameObject> now = Raycast(pos);
    if (now.Get() == hoveredObject.Get()) return;
    Ref<GameObject> before = hoveredObject;
    // Set before the notifications, so both handlers already see the new hovered object. Either
    // side may be null, which Notify skips.
    hoveredObject = now;
    Notify(before.Get(), [](UIEventHandler& h) { h.OnHover(false); });
    Notify(now.Get(), [](UIEventHandler& h) { h.OnHover(true); });
}

}  // namespace quendra
