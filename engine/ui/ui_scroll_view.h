// UIScrollView: drags move the content of a clipping panel inside its window (the panel's object
// moves with the drag and its clip offset the other way, so the window stays where it is), and
// UIDragScrollView, which hands the drags on a widget to the scroll view it names.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/event_delegate.h"
#include "engine/ui/ui_event_listener.h"
#include "engine/ui/ui_widget.h"

namespace quendra {

class UIPanel;

enum class UIScrollMovement { Horizontal, Vertical, Unrestricted, Custom };

class UIScrollView : public Component, public UIEventHandler {
    QUENDRA_COMPONENT(UIScrollView)
public:
    UIScrollMovement movement = UIScrollMovement::Horizontal;
    // Custom movement: how much of a drag goes along x and y.
    Vector2 customMovement{1, 0};
    // Which point of the content ResetPosition lines up with the same point of the window.
    UIPivot contentPivot = UIPivot::TopLeft;
    // The first drag step after a press, and the release that ends a drag.
    EventDelegateList onDragStarted;
    EventDelegateList onDragFinished;

    // The panel on this object (the content's window); null without one.
    UIPanel* panel() const;
    bool isDragging() const { return pressed_; }

    // A drag of `delta` screen pixels, kept to the allowed axes.
    void Drag(Vector2 delta);
    void Press(bool pressed);
    // Moves the content by `relative` (in the units of the content's parent); drags end here, so
    // a subclass hears every scroll.
    virtual void MoveRelative(Vector3 relative);
    // Lines the content up with the window at `contentPivot`, along the allowed axes.
    void ResetPosition();
    // Corners (min, max) of the active widgets below this object, in the panel's space; false
    // when there are none.
    bool ContentBounds(Vector3& min, Vector3& max) const;

    void OnPress(bool pressed) override { Press(pressed); }
    void OnDrag(Vector2 delta) override { Drag(delta); }

private:
    bool pressed_ = false;
    bool dragged_ = false;
};

class UIDragScrollView : public Component, public UIEventHandler {
    QUENDRA_COMPONENT(UIDragScrollView)
public:
    Ref<UIScrollView> scrollView;

    void OnPress(bool pressed) override;
    void OnDrag(Vector2 delta) override;
};

}  // namespace quendra
