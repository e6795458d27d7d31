// UICameraPanelContorl: the blur camera's switch. While a blur is on, its camera object is active
// and the panels beneath the blurring panel (same sorting order, smaller depth) are on the layer
// "BlurUI", which that camera draws blurred; only the panels' own objects move. One blur at a time.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "framework/shell_context.h"

namespace quendra {

class UIPanel;

class UICameraPanelContorl : public Component {
    QUENDRA_COMPONENT(UICameraPanelContorl)
public:
    struct BlurControlState {
        Ref<UICameraPanelContorl> CameraPanelContorl;
    };
    static inline Ref<UICameraPanelContorl>& CameraPanelContorl = ShellContext::State<BlurControlState>().CameraPanelContorl;
    static UICameraPanelContorl* Instance() { return CameraPanelContorl.Get(); }

    bool isHasBlur = false;

    // False when a blur is already on.
    bool AddBlur(UIPanel* panel);
    void RemoveBlur(UIPanel* panel);

    void Awake() override;

private:
    void MovePanelsBelow(const UIPanel& panel, int layer);
};

}  // namespace quendra
