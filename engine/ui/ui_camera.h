// UICamera: the event system. It maps screen pixels into the UI root's space, finds the widget
// under the pointer (topmost by sorting order, panel depth, widget depth) and turns injected
// mouse and touch input into press, click, drag and hover events for that widget's object.
// Only the oldest enabled camera reads the input; a press must be seen in a frame to count.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_event_listener.h"

namespace quendra {

class GameObject;
class UIRoot;

class UICamera : public Component {
    QUENDRA_COMPONENT(UICamera)
public:
    static constexpr int kMouseTouchId = -1;

    bool useMouse = true;
    bool useTouch = true;
    // Movement (screen pixels) after which a press becomes a drag; a drag never clicks.
    float mouseDragThreshold = 4;
    float touchDragThreshold = 40;

    // State of the event being delivered (or the last one).
    static inline int currentTouchID = kMouseTouchId;
    static inline Vector2 lastEventPosition;
    static inline bool isDragging = false;
    static inline Ref<GameObject> hoveredObject;
    static inline Ref<GameObject> selectedObject;
    static UICamera* current();

    ~UICamera() override;

    // The root this camera looks at: the nearest above it, else the active root.
    UIRoot* root() const;
    Vector3 ScreenToWorldPoint(Vector2 screen) const;
    Vector2 WorldToScreenPoint(Vector3 world) const;
    // The ray through a screen point: from its world point along the camera's forward axis.
    Ray ScreenPointToRay(Vector2 screen) const;
    // The object of the topmost widget with a collider under a screen point, or null.
    GameObject* Raycast(Vector2 screen) const;

    // Delivers an event to every enabled handler on the object.
    static void Notify(GameObject* target, const std::function<void(UIEventHandler&)>& event);

    static std::vector<UICamera*> list();
    // The camera on the object tagged "GuiCamera", else the oldest one; null when there is none.
    static UICamera* FindGuiCamera();
    // Forgets pointer state and the shared values (tests).
    static void ResetState();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Pointer {
        bool down = false;
        Ref<GameObject> pressed;
        Vector2 pressPos, lastPos;
        bool dragStarted = false;
    };
    void Process(Pointer& p, bool held, Vector2 pos, int id, float threshold);
    void Press(Pointer& p, Vector2 pos, int id);
    void Move(Pointer& p, Vector2 pos, float threshold);
    void Release(Pointer& p, Vector2 pos);
    void UpdateHover(Vector2 pos);

    Pointer mouse_;
    std::map<int, Pointer> touches_;
};

}  // namespace quendra
