// Wheels made of scroll lists: ScrollViewRoller bends the items of a scrolling row onto an arc round
// the middle of the view, tilts them and tells each item its closeness to the middle;
// ScrollViewRound shrinks items with their distance from the middle. ScrollViewRollerItem, on each
// item, lets a drag across the row pull the item out, and RollerItemInstance makes the pulled copy
// follow the pointer until release. Both wheel components run after every per-frame update.
#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_event_listener.h"
#include "framework/shell_context.h"

namespace quendra {

class GameObject;
class Transform;
class UICamera;
class UIPanel;
class UIScrollView;

enum class ScrollViewRollerEnum { Left = 0, Right = 1, Up = 2, Bottom = 3 };
enum class ScrollViewRoundEnum { Left = 0, Right = 1, Up = 2, Bottom = 3 };
enum class RollerItemState { None = 0, HouseDragEnd = 1, HouseDragStart = 2 };

// What both wheel components share: finding the scroll view and the view's middle.
class ScrollViewWheel : public Component {
    QUENDRA_COMPONENT(ScrollViewWheel)
public:
    Ref<UIScrollView> mScrollView;

    void LateUpdate() override;

protected:
    struct Frame {
        UIPanel* panel;
        float cx, cy;
        bool grid;
        std::vector<Transform*> items;
    };
    // Called once a scroll view is known, before the panel and the children are looked at.
    virtual void BeforePlacing() {}
    virtual void Place(const Frame& frame) = 0;
    // An item's position in the panel's space.
    static Vector3 InPanel(const Frame& frame, Transform* item);
};

class ScrollViewRoller : public ScrollViewWheel {
    QUENDRA_COMPONENT(ScrollViewRoller)
public:
    ScrollViewRollerEnum State = ScrollViewRollerEnum::Left;
    float RoundRate = 10;
    float AnglesRate = 5;
    float LastRoundRate = 0;

    void Awake() override { ApplyRoundRate(); }

protected:
    void BeforePlacing() override;
    void Place(const Frame& frame) override;

private:
    void ApplyRoundRate();
};

class ScrollViewRound : public ScrollViewWheel {
    QUENDRA_COMPONENT(ScrollViewRound)
public:
    ScrollViewRoundEnum State = ScrollViewRoundEnum::Left;
    float RoundRate = 10;

protected:
    void Place(const Frame& frame) override;
};

class ScrollViewRollerItem : public Component, public UIEventHandler {
    QUENDRA_COMPONENT(ScrollViewRollerItem)
public:
    std::function<void(int)> _changefunc;
    std::function<void(GameObject*)> _dragfunc;
    float subX = 0, subY = 0;
    int mTouchID = 0;
    bool mStarted = false;
    bool mPressed = false;
    Vector2 lastPos;
    Ref<Transform> target;
    Ref<UIScrollView> mScrollView;

    void init(std::function<void(int)> func1, std::function<void(GameObject*)> func2, int _subX, int _subY);
    void ChangeDepth(int depth);

    void Awake() override;
    void OnDestroy() override;
    void OnPress(bool pressed) override;
    void OnDrag(Vector2 delta) override;

private:
    bool Listening() const;
    void SetScrollViewEnabled(bool enabled);
};

class RollerItemInstance : public Component {
    QUENDRA_COMPONENT(RollerItemInstance)
public:
    struct Shared {
        Ref<UICamera> mCamera;
    };
    // The UI camera tagged "GuiCamera", found when an instance is created and none is known.
    static inline Ref<UICamera>& mCamera = ShellContext::State<Shared>().mCamera;

    std::function<void()> m_DragStartfunc;
    std::function<void()> m_Dragingfunc;
    std::function<void()> m_DragEndfunc;
    RollerItemState mState = RollerItemState::None;
    Ref<Transform> mTrans;

    void init(std::function<void()> func1, std::function<void()> func2, std::function<void()> func3);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace quendra
