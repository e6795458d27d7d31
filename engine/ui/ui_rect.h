// UIRect: what widgets and panels share, an alpha of their own and one as drawn (parents included).
#pragma once

#include "engine/core/component.h"

namespace quendra {

class UIPanel;

class UIRect : public Component {
    QUENDRA_COMPONENT(UIRect)
public:
    virtual float alpha() const = 0;
    virtual void SetAlpha(float a) = 0;
    virtual float finalAlpha() const = 0;

    // The nearest panel on this object or above it (a panel's parent panel for a panel).
    UIPanel* FindPanelAbove(bool includeSelf) const;
};

// The layer UI objects live on.
inline constexpr int kUILayer = 5;

}  // namespace quendra
