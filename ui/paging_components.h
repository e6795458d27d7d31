// Paging and sliding: cards pushed together into a stack and pulled apart again (OverlapPage, fed
// by DragOverlapPage on each card), an accordion row or column (SlidingTable), and a centring
// list whose items are drawn in the order of their distance from the middle (DargFinishDepth).
#pragma once

#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_event_listener.h"

namespace quendra {

class Transform;
class UICenterOnChild;
class UIGrid;
class UIScrollView;

class OverlapPage : public Component {
    QUENDRA_COMPONENT(OverlapPage)
public:
    enum class PivotType { Left, Center, Right };
    // The touch that pressed and how far it moved since.
    struct Touch {
        int id = -1;
        Vector2 totalDelta;
    };

    float MinDis = 10;
    float MaxDis = 0;  // 0: the first card's width
    bool UseFirstY = true;
    bool LimitInWidget = true;

    Transform* mTrans = nullptr;
    int cnt = 0;
    float mFirstPosX = 0, mFirstPosY = 0;
    float sWidth = 0;
    int mMaxWidth = 0;
    PivotType mPivotType = PivotType::Left;
    bool mPressed = false;
    bool mDragging = false;
    Touch mTouch;

    void Start() override;
    void Press(bool pressed, int touchId);
    void CheckUpdate();
    void Drag(float dx);
    void DragLeft(float m);
    void DragRight(float m);
    void DragEnd();

private:
    Transform* Card(int i) const;
};

class DragOverlapPage : public Component, public UIEventHandler {
    QUENDRA_COMPONENT(DragOverlapPage)
public:
    Ref<OverlapPage> mOverlapPage;

    void Awake() override;
    void Update() override;
    void OnPress(bool pressed) override;
    void OnDrag(Vector2 delta) override;
};

class SlidingTable : public Component {
    QUENDRA_COMPONENT(SlidingTable)
public:
    float minDis = 10;
    float maxDis = 50;
    float moveTime = 0.5f;
    int director = 0;  // 0: a row along +x; otherwise a column along −y
    std::function<void()> onSlidingEnd;
    int nowCnt = 0;
    float nowTime = 0;
    bool needMove = false;
    std::vector<Ref<Transform>> mChildList;
    std::vector<Vector3> TargetPosList;

    void SlidingClick(int cnt);
    void ResetSliding();
    void Update() override;

private:
    void TakeChildren();
    Vector3 Along(float a) const { return director == 0 ? Vector3{a, 0, 0} : Vector3{0, -a, 0}; }
    bool taken_ = false;
};

class DargFinishDepth : public Component {
    QUENDRA_COMPONENT(DargFinishDepth)
public:
    static constexpr int kCentreDepth = 320;

    Ref<UIScrollView> mScrollView;
    Ref<UICenterOnChild> mCenterOnChild;
    Ref<UIGrid> grid;
    std::vector<Ref<Transform>> childList;
    bool needCheck = false;
    bool hasFirst = false;
    std::vector<int> LastDep;
    float cc_x = 0, cc_y = 0;

    void Awake() override { ResetHasFirst(); }
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void ResetHasFirst();
    void ComputeDepths();

private:
    void RefreshChildren();
    uint64_t dragStartId_ = 0, finishedId_ = 0;
};

}  // namespace quendra
