// UISpineWidget: an empty widget marking a skeleton placed inside a UI panel.
#pragma once

#include "engine/ui/ui_widget.h"

namespace quendra {

class UISpineWidget : public UIWidget {
    QUENDRA_COMPONENT(UISpineWidget)
public:
    void Oninit_Two() {}
};

}  // namespace quendra
