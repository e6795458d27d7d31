// Pointer events of the interface: the interface components implement to receive them, and
// UIEventListener, which forwards them to callbacks (what scripts attach to).
#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace quendra {

class GameObject;

// Events the UI camera delivers to the components of the object under the pointer.
class UIEventHandler {
public:
    virtual ~UIEventHandler() = default;
    virtual void OnPress(bool pressed) {}
    virtual void OnClick() {}
    virtual void OnDragStart() {}
    // `delta` in screen pixels since the last drag event.
    virtual void OnDrag(Vector2 delta) {}
    virtual void OnDragEnd() {}
    virtual void OnHover(bool over) {}
};

class UIEventListener : public Component, public UIEventHandler {
    QUENDRA_COMPONENT(UIEventListener)
public:
    using VoidDelegate = std::function<void(GameObject*)>;
    using BoolDelegate = std::function<void(GameObject*, bool)>;
    using VectorDelegate = std::function<void(GameObject*, Vector2)>;

    VoidDelegate onClick;
    BoolDelegate onPress;
    VoidDelegate onDragStart;
    VectorDelegate onDrag;
    VoidDelegate onDragEnd;
    BoolDelegate onHover;

    // The listener of `go`, added when it has none; null for a null object.
    static UIEventListener* Get(GameObject* go);

    void OnPress(bool pressed) override;
    void OnClick() override;
    void OnDragStart() override;
    void OnDrag(Vector2 delta) override;
    void OnDragEnd() override;
    void OnHover(bool over) override;
    void OnDestroy() override;
};

}  // namespace quendra
