// Panel ordering, draw-call batching and render-queue assignment.
#include "engine/ui/ui_panel.h"

#include <algorithm>
#include <map>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_widget.h"

namespace quendra {
namespace {
// Collects the enabled panels in a registry, sorts each one's widgets by depth, merges
// neighbouring widgets of equal material into draw calls and gives those calls render queue
// numbers. UpdateAll does this for all listed panels together, because the numbers of one
// automatic panel depend on the panels before it. LateUpdate runs that pass at most once per
// frame, and the getters run it early when the shared dirty flag is set. Visibility tests do not
// use the pass: they climb the chain of parent panels and read the clip fields directly.
std::vector<UIPanel*>& Registry() {
    static std::vector<UIPanel*> panels;
    return panels;
}
void Unlist(UIPanel* p) {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), p), r.end());
}

// Only neighbours merge, so draw order decides the count: keys A, A, B, A give three calls with 2,
// 1 and 1 widgets. A widget with an empty key is skipped and does not break the run around it.
std::vector<UIDrawCall> Batch(const std::vector<UIWidget*>& widgets) {
    std::vector<UIDrawCall> calls;
    for (UIWidget* w : widgets) {
        std::string key = w->materialKey();
        if (key.empty()) continue;
        if (calls.empty() || calls.back().material != key) calls.push_back({key, 0, 0});
        ++calls.back().widgetCount;
    }
    return calls;
}
}  // namespace

// The registry holds raw pointers, so a panel must leave it before its memory goes.
UIPanel::~UIPanel() { Unlist(this); }

// Alphas multiply up the chain: 0.5 inside a parent of 0.5 gives 0.25. The search starts at the
// parent object, otherwise the recursion would find this panel again.
float UIPanel::finalAlpha() const {
    UIPanel* parent = FindPanelAbove(false);
    return alpha_ * (parent ? parent->finalAlpha() : 1.0f);
}

// In the other modes the pass only reads this value, so no fresh pass is needed to return it.
int UIPanel::startingRenderQueue() const {
    if (dirty_ && renderQueue == UIRenderQueueMode::Automatic) UpdateAll();
    return startingRenderQueue_;
}

// The reference is to a vector that the next pass replaces, so elements must not be held across
// one.
const std::vector<UIDrawCall>& UIPanel::drawCalls() const {
    if (dirty_) UpdateAll();
    return drawCalls_;
}

std::vector<UIPanel*> UIPanel::list() {
    std::vector<UIPanel*> out;
    for (UIPanel* p : Registry())
        if (p->isActiveAndEnabled() && !p->pendingDestroy()) out.push_back(p);
    // The instance ID breaks ties in depth, so the order is fully determined although std::sort is
    // not stable.
    std::sort(out.begin(), out.end(), [](const UIPanel* a, const UIPanel* b) {
        if (a->depth != b->depth) return a->depth < b->depth;
        return a->GetInstanceID() < b->GetInstanceID();
    });
    return out;
}

std::vector<UIWidget*> UIPanel::Widgets() const {
    std::vector<UIWidget*> out;
    for (UIWidget* w : UIWidget::ActiveWidgets())
        if (w->panel() == this) out.push_back(w);
    // Must order widgets as UpdateAll does, ties included, or this list would disagree with the
    // draw calls.
    std::stable_sort(out.begin(), out.end(), [](const UIWidget* a, const UIWidget* b) { return a->depth < b->depth; });
    return out;
}

void UIPanel::UpdateAll() {
    auto panels = list();
    // Grouping first means the active widgets are scanned once, not once per panel. Widgets
    // without a panel drop out here.
    std::map<const UIPanel*, std::vector<UIWidget*>> byPanel;
    for (UIWidget* w : UIWidget::ActiveWidgets())
        if (UIPanel* p = w->panel()) byPanel[p].push_back(w);
    int rq = kFirstRenderQueue;
    for (UIPanel* p : panels) {
        auto& widgets = byPanel[p];
        std::stable_sort(widgets.begin(), widgets.end(),
                         [](const UIWidget* a, const UIWidget* b) { return a->depth < b->depth; });
        p->drawCalls_ = Batch(widgets);
        int count = static_cast<int>(p->drawCalls_.size());
        switch (p->renderQueue) {
            case UIRenderQueueMode::Automatic:
                // With 3 draw calls, a reservation of 2 and rq at 3000, the calls take 3000 to
                // 3002 and the next automatic panel starts at 3005. A negative reservation counts
                // as 0.
                p->startingRenderQueue_ = rq;
                for (int i = 0; i < count; ++i) p->drawCalls_[static_cast<size_t>(i)].renderQueue = rq + i;
                rq += count + std::max(0, p->effectRenderQueue);
                break;
            case UIRenderQueueMode::StartAt:
                rq = p->startingRenderQueue_;
                for (int i = 0; i < count; ++i) p->drawCalls_[static_cast<size_t>(i)].renderQueue = rq + i;
                rq += count;
                break;
            case UIRenderQueueMode::Explicit:
                // rq is left alone, so later panels are numbered as if this one were absent.
                for (auto& dc : p->drawCalls_) dc.renderQueue = p->startingRenderQueue_;
                break;
        }
    }
    dirty_ = false;
    lastPassFrame_ = Time::frameCount();
}

Vector4 UIPanel::finalClipRegion() const {
    return {baseClipRegion.x + clipOffset.x, baseClipRegion.y + clipOffset.y, baseClipRegion.z, baseClipRegion.w};
}

std::array<Vector3, 4> UIPanel::localCorners() const {
    Vector4 r = clipping == UIClipping::None
                    ? Vector4{0, 0, static_cast<float>(UIRoot::visibleWidth), static_cast<float>(UIRoot::visibleHeight)}
                    : finalClipRegion();
    // The region stores a centre and a size: {0, 0, 300, 200} spans -150..150 by -100..100.
    // Corners 0 and 2 are the minimum and maximum, which UIScrollView::ResetPosition relies on.
    float x0 = r.x - r.z / 2, x1 = r.x + r.z / 2, y0 = r.y - r.w / 2, y1 = r.y + r.w / 2;
    return {Vector3{x0, y0, 0}, Vector3{x0, y1, 0}, Vector3{x1, y1, 0}, Vector3{x1, y0, 0}};
}

std::array<Vector3, 4> UIPanel::worldCorners() const {
    auto c = localCorners();
    for (auto& v : c) v = transform()->TransformPoint(v);
    return c;
}

bool UIPanel::IsVisible(Vector3 world) const {
    for (const UIPanel* p = this; p; p = p->FindPanelAbove(false)) {
        // Panels that do not soft-clip hide nothing themselves, but the climb goes on to those
        // above.
        if (!p->clipsChildren()) continue;
        Vector3 local = p->transform()->InverseTransformPoint(world);
        Vector4 r = p->finalClipRegion();
        if (local.x < r.x - r.z / 2 || local.x > r.x + r.z / 2 || local.y < r.y - r.w / 2 || local.y > r.y + r.w / 2)
            return false;
    }
    return true;
}

bool UIPanel::IsVisible(const UIWidget& w) const {
    auto corners = w.worldCorners();
    for (const UIPanel* p = this; p; p = p->FindPanelAbove(false)) {
        if (!p->clipsChildren()) continue;
        Vector4 r = p->finalClipRegion();
        // The corners are boxed anew in each panel's space, since panels may be moved or scaled
        // differently. A box that just touches the edge still counts as visible.
        float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
        for (const auto& c : corners) {
            Vector3 l = p->transform()->InverseTransformPoint(c);
            minX = std::min(minX, l.x);
            maxX = std::max(maxX, l.x);
            minY = std::min(minY, l.y);
            maxY = std::max(maxY, l.y);
        }
        if (maxX < r.x - r.z / 2 || minX > r.x + r.z / 2 || maxY < r.y - r.w / 2 || minY > r.y + r.w / 2)
            return false;
    }
    return true;
}

void UIPanel::OnEnable() {
    // Removing first keeps the panel listed once even if it is enabled repeatedly.
    Unlist(this);
    Registry().push_back(this);
    dirty_ = true;
}

void UIPanel::OnDisable() {
    Unlist(this);
    dirty_ = true;
}

void UIPanel::LateUpdate() {
    // One pass per frame, whichever panel gets here first.
    if (lastPassFrame_ != Time::frameCount()) UpdateAll();
}

void UIPanel::ReserveEffectQueues(int values) {
    if (effectRenderQueue == values) return;
    effectRenderQueue = values;
    SetDirty();
}

}  // namespace quendra
