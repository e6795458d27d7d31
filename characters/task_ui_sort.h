// TaskUISort: keeps its object just below a label that grows downwards.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace quendra {

class UILabel;

class TaskUISort : public Component {
    QUENDRA_COMPONENT(TaskUISort)
public:
    static constexpr float kGap = 25;
    Ref<UILabel> label;
    float y = 0;

    void LateUpdate() override;
};

}  // namespace quendra
