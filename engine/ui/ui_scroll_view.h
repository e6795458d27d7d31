// UIScrollView: drags move the content of a clipping panel inside its window (the panel's object
// moves with the drag and its clip offset the other way, so the window stays where it is), and
// UIDragScrollView, which hands the drags on a widget to the scroll view it names.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_event_listener.h"

namespace quendra {

class UIPanel;

enum class UIScrollMovement { Horizontal, Vertical, Unrestricted };

class UIScrollView : public Component, public UIEventHandler {
    QUENDRA_COMPONENT(UIScrollView)
public:
    UIScrollMovement movement = UIScrollMovement::Horizontal;

    // The panel on this object (the content's window); null without one.
    UIPanel* panel() const;
    bool isDragging() const { return pressed_; }

    // A drag of `delta` screen pixels, kept to the allowed axes.
    void Drag(Vector2 delta);
    void Press(bool pressed) { pressed_ = pressed; }

    void OnPress(bool pressed) override { Press(pressed); }
    void OnDrag(Vector2 delta) override { Drag(delta); }

private:
    bool pressed_ = false;
};

class UIDragScrollView : public Component, public UIEventHandler {
    QUENDRA_COMPONENT(UIDragScrollView)
public:
    Ref<UIScrollView> scrollView;

    void OnPress(bool pressed) override;
    void OnDrag(Vector2 delta) override;
};

}  // namespace quendra
