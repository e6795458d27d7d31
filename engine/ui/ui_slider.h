// UISlider: a progress bar whose value (0..1) shows as the drawn part of its foreground widget and
// the place of its thumb; pressing or dragging on it sets the value. Change callbacks run whenever
// the value changes.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/event_delegate.h"
#include "engine/ui/ui_event_listener.h"
#include "engine/ui/ui_widget.h"

namespace quendra {

enum class UISliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class UISlider : public Component, public UIEventHandler {
    QUENDRA_COMPONENT(UISlider)
public:
    Ref<UIWidget> foregroundWidget;
    Ref<UIWidget> backgroundWidget;
    Ref<GameObject> thumb;
    UISliderDirection fillDirection = UISliderDirection::LeftToRight;
    // Values snap to this many evenly spaced steps when above 1.
    int numberOfSteps = 0;
    EventDelegateList onChange;

    // The slider whose change callbacks are running.
    static UISlider* current();

    float value() const { return value_; }
    // Clamped to 0..1 and snapped; callbacks run when the value changes.
    void SetValue(float v);
    // Redraws foreground and thumb from the value.
    void ForceUpdate();

    void Awake() override;
    void OnPress(bool pressed) override;
    void OnDrag(Vector2 delta) override;

private:
    void SetFromPointer();
    float value_ = 1;
};

}  // namespace quendra
