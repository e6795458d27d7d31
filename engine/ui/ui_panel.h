// UIPanel: draws the widgets below it in depth order, batched into draw calls that take consecutive
// render queues. In the automatic mode panels are numbered one after another, each reserving
// `effectRenderQueue` more values after its draw calls for effects placed inside it.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/ui_rect.h"

namespace quendra {

class UIWidget;

enum class UIRenderQueueMode {
    Automatic,  // start queue assigned by the toolkit
    StartAt,    // own start queue; later automatic panels continue after it
    Explicit,   // every draw call at the own start queue
};

enum class UIClipping { None, SoftClip, ConstrainButDontClip };

struct UIDrawCall {
    std::string material;
    int renderQueue = 0;
    int widgetCount = 0;
};

class UIPanel : public UIRect {
    QUENDRA_COMPONENT(UIPanel)
public:
    static constexpr int kFirstRenderQueue = 3000;

    int depth = 0;
    int sortingOrder = 0;
    UIRenderQueueMode renderQueue = UIRenderQueueMode::Automatic;
    // Extra queue values reserved after this panel's draw calls (automatic mode only).
    int effectRenderQueue = 0;
    UIClipping clipping = UIClipping::None;
    // Clip rectangle in the panel's local space: centre x, centre y, width, height.
    Vector4 baseClipRegion{0, 0, 300, 200};
    Vector2 clipOffset;
    Vector2 clipSoftness{4, 4};

    ~UIPanel() override;

    float alpha() const override { return alpha_; }
    void SetAlpha(float a) override { alpha_ = a < 0 ? 0 : (a > 1 ? 1 : a); }
    float finalAlpha() const override;

    // The queue of the first draw call; in the automatic mode assigned by the toolkit (the last pass,
    // or a fresh one when panels or widgets were added or removed since).
    int startingRenderQueue() const;
    void SetStartingRenderQueue(int q) { startingRenderQueue_ = q; }
    const std::vector<UIDrawCall>& drawCalls() const;
    int drawCallCount() const { return static_cast<int>(drawCalls().size()); }

    // Reserves `values` queue values after this panel's draw calls for the effects placed in it
    // (automatic mode). A change renumbers the panels: later ones start after the reservation.
    void ReserveEffectQueues(int values);

    // Reassigns every panel's queues now (what the toolkit does once per frame).
    void Refresh() { UpdateAll(); }
    static void UpdateAll();
    static void SetDirty() { dirty_ = true; }

    // Clip rectangle with the offset applied (local space).
    Vector4 finalClipRegion() const;
    // Corners of what the panel shows (bottom-left, top-left, top-right, bottom-right): the clip
    // rectangle of a clipping panel, else the visible UI size around the panel's origin.
    std::array<Vector3, 4> localCorners() const;
    std::array<Vector3, 4> worldCorners() const;
    bool clipsChildren() const { return clipping == UIClipping::SoftClip; }
    // Whether a world point lies inside the clip rectangles of this panel and the panels above.
    bool IsVisible(Vector3 world) const;
    // Whether any part of the widget lies inside the clip rectangles.
    bool IsVisible(const UIWidget& w) const;
    // Widgets this panel draws (active, nearest panel is this), in draw order.
    std::vector<UIWidget*> Widgets() const;

    // Enabled panels on active objects in the toolkit's order: by depth, then oldest first.
    static std::vector<UIPanel*> list();

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    float alpha_ = 1;
    int startingRenderQueue_ = kFirstRenderQueue;
    std::vector<UIDrawCall> drawCalls_;
    static inline bool dirty_ = true;
    static inline int64_t lastPassFrame_ = -1;
};

}  // namespace quendra
