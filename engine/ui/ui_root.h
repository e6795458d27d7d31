// UIRoot: the top of an interface. It fixes how many UI units the screen is tall (the active
// height) and publishes how much of its design area the current screen shows.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace quendra {

enum class UIScaling {
    Flexible,     // one UI unit per pixel, within minimumHeight..maximumHeight
    Constrained,  // the design size fitted to the screen
};

struct UIVisibleSize {
    int width = 0;
    int height = 0;
    bool operator==(const UIVisibleSize&) const = default;
};

class UIRoot : public Component {
    QUENDRA_COMPONENT(UIRoot)
public:
    UIScaling scalingStyle = UIScaling::Constrained;
    int manualWidth = 1136;
    int manualHeight = 640;
    int minimumHeight = 320;
    int maximumHeight = 1536;
    bool fitWidth = false;
    bool fitHeight = true;

    // Shared values of the active root (the oldest enabled one), recomputed every frame.
    static inline int visibleWidth = 1136;
    static inline int visibleHeight = 640;
    static inline int ManualWidth = 1136;
    static inline int ManualHeight = 640;

    ~UIRoot() override;

    // Height of the screen in UI units.
    int activeHeight() const;
    // UI units per screen pixel.
    float pixelSizeAdjustment() const;
    // Root-space point under a screen pixel (origin bottom-left) and back.
    Vector3 ScreenToLocal(Vector2 screen) const;
    Vector2 LocalToScreen(Vector3 local) const;

    // The visible part of a w × h design on a screen, for a root of the given active height.
    static UIVisibleSize ComputeVisibleSize(int w, int h, int activeHeight, int screenWidth, int screenHeight);
    // Publishes this root's values into the shared ones.
    void UpdateVisibleSize() const;

    static std::vector<UIRoot*> list();
    static UIRoot* active();
    // Forgets the shared values (tests).
    static void ResetShared();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
};

}  // namespace quendra
