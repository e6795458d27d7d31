// CameraTool.PanelBlur: a panel that blurs what lies beneath it while it lives.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_panel.h"

namespace quendra::CameraTool {

class PanelBlur : public Component {
    QUENDRA_COMPONENT(PanelBlur)
public:
    bool isHasSuccess = false;  // this panel started the blur (and so ends it)

    void Awake() override;
    void OnDestroy() override;

private:
    // Kept from creation: while the object is destroyed its panel no longer answers GetComponent.
    Ref<UIPanel> panel_;
};

}  // namespace quendra::CameraTool
