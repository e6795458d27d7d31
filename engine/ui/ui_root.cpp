// Root scaling and the visible UI size.
#include "engine/ui/ui_root.h"

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/game_object.h"

namespace quendra {
namespace {
// Works out how many UI units the screen is tall and publishes the visible part of the design in
// static fields shared by the whole interface. Enabled roots sit in a registry, and the one with
// the lowest instance id is the active one that publishes. It does so when enabled and on each
// update, so a changed screen size is picked up by the next frame; disabling a root passes the job
// to the next. Conversions between screen and root space rest on the same active height.
std::vector<UIRoot*>& Registry() {
    static std::vector<UIRoot*> roots;
    return roots;
}
void Unlist(UIRoot* r) {
    auto& reg = Registry();
    reg.erase(std::remove(reg.begin(), reg.end(), r), reg.end());
}
}  // namespace

UIRoot::~UIRoot() { Unlist(this); }

int UIRoot::activeHeight() const {
    int sw = Screen::width(), sh = Screen::height();
    if (scalingStyle == UIScaling::Flexible || sw <= 0 || sh <= 0) {
        int h = sh > 0 ? sh : manualHeight;
        // std::clamp needs its lower bound first, so the limits are ordered here in case they were
        // set the wrong way round.
        return std::clamp(h, std::min(minimumHeight, maximumHeight), std::max(minimumHeight, maximumHeight));
    }
    // Integer comparison of the aspects: sw/sh < mw/mh.
    bool narrower = static_cast<int64_t>(sw) * manualHeight < static_cast<int64_t>(manualWidth) * sh;
    // A 1136 x 640 design on a 1024 x 768 screen is narrower, so with both fits on, the height
    // grows to 1136 * 768 / 1024 = 852 and the full width stays visible.
    if (fitWidth && (!fitHeight || narrower))
        return static_cast<int>(std::lround(static_cast<double>(manualWidth) * sh / sw));
    return manualHeight;
}

float UIRoot::pixelSizeAdjustment() const {
    int sh = Screen::height();
    return sh > 0 ? static_cast<float>(activeHeight()) / static_cast<float>(sh) : 1.0f;
}

Vector3 UIRoot::ScreenToLocal(Vector2 screen) const {
    float k = pixelSizeAdjustment();
    // Local zero is the middle of the screen, and LocalToScreen undoes these same steps in
    // reverse.
    return {(screen.x - Screen::width() * 0.5f) * k, (screen.y - Screen::height() * 0.5f) * k, 0};
}

Vector2 UIRoot::LocalToScreen(Vector3 local) const {
    float k = pixelSizeAdjustment();
    return {local.x / k + Screen::width() * 0.5f, local.y / k + Screen::height() * 0.5f};
}

UIVisibleSize UIRoot::ComputeVisibleSize(int w, int h, int activeHeight, int sw, int sh) {
    if (sw <= 0 || sh <= 0) return {w, h};
    // Exact integer forms of the comparisons and ceilings: floating noise would turn 640 into 641.
    if (static_cast<int64_t>(sw) * h < static_cast<int64_t>(w) * sh) return {w, h};
    int64_t a = activeHeight;
    int64_t vh = (a * sh + sh - 1) / sh;
    // Rounds up: active height 640 on a 1920 x 1080 screen gives 1137.8, so 1138.
    int64_t vw = (a * sw + sh - 1) / sh;
    // The reported width stops at twice the height: at height 640 a width of 1386 becomes 1280.
    if (vw > 2 * vh) vw = 2 * vh;
    return {static_cast<int>(vw), static_cast<int>(vh)};
}

void UIRoot::UpdateVisibleSize() const {
    UIVisibleSize v = ComputeVisibleSize(manualWidth, manualHeight, activeHeight(), Screen::width(), Screen::height());
    visibleWidth = v.width;
    visibleHeight = v.height;
    ManualWidth = manualWidth;
    ManualHeight = manualHeight;
}

std::vector<UIRoot*> UIRoot::list() {
    std::vector<UIRoot*> out;
    for (UIRoot* r : Registry())
        if (r->isActiveAndEnabled() && !r->pendingDestroy()) out.push_back(r);
    std::sort(out.begin(), out.end(),
              [](const UIRoot* a, const UIRoot* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    return out;
}

UIRoot* UIRoot::active() {
    auto roots = list();
    return roots.empty() ? nullptr : roots.front();
}

void UIRoot::ResetShared() {
    visibleWidth = 1136;
    visibleHeight = 640;
    ManualWidth = 1136;
    ManualHeight = 640;
}

void UIRoot::OnEnable() {
    Unlist(this);
    Registry().push_back(this);
    if (active() == this) UpdateVisibleSize();
}

void UIRoot::OnDisable() {
    Unlist(this);
    // With no root left, the shared values keep what was last published.
    if (UIRoot* next = active()) next->UpdateVisibleSize();
}

void UIRoot::Update() {
    if (active() == this) UpdateVisibleSize();
}

}  // namespace quendra
