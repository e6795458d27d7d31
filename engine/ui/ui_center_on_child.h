// UICenterOnChild: on the content of a scroll view, brings the child nearest to the middle of the
// view's window to its centre when a drag ends (or on Recenter), then tells onFinished.
#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/event_delegate.h"

namespace quendra {

class Transform;
class UIScrollView;

class UICenterOnChild : public Component {
    QUENDRA_COMPONENT(UICenterOnChild)
public:
    // What scripts set; components listen through `finished`.
    std::function<void()> onFinished;
    EventDelegateList finished;

    // The child centred last; null before the first centring.
    Transform* centeredObject() const { return centered_.Get(); }
    UIScrollView* scrollView() const;
    void Recenter();
    void CenterOn(Transform* child);

    void Start() override;
    void OnDestroy() override;

private:
    Ref<Transform> centered_;
    Ref<UIScrollView> subscribed_;
    uint64_t subscription_ = 0;
};

}  // namespace quendra
