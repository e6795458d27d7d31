// AutoCalcDepth: raises the panels of its object above the newest panel when created.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace quendra {

class UIPanel;

class AutoCalcDepth : public Component {
    QUENDRA_COMPONENT(AutoCalcDepth)
public:
    static constexpr int kDepthStep = 10;
    Ref<UIPanel> bindPanel;

    void Awake() override;
};

}  // namespace quendra
