// UISprite: a widget drawing one sprite of an atlas, whole, sliced, tiled or partly filled.
#pragma once

#include <memory>
#include <string>

#include "engine/core/ref.h"
#include "engine/ui/ui_atlas.h"
#include "engine/ui/ui_widget.h"

namespace quendra {

enum class UISpriteType { Simple, Sliced, Tiled, Filled };
enum class UIFillDirection { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class UISprite : public UIWidget {
    QUENDRA_COMPONENT(UISprite)
public:
    Ref<UIAtlas> atlas;
    std::string spriteName;
    UISpriteType type = UISpriteType::Simple;
    UIFillDirection fillDirection = UIFillDirection::Horizontal;
    float fillAmount = 1;
    bool invert = false;  // fill from the other end
    // This sprite's own material in place of the atlas's (own shader values); null uses the atlas's.
    std::shared_ptr<Material> material;

    const UISpriteData* GetAtlasSprite() const;
    // Filled sprites draw the filled part only (horizontal and vertical fills; radial fills keep
    // the rectangle and leave the shape to the renderer).
    Vector4 drawingDimensions() const override;
    std::string materialKey() const override;
    void MakePixelPerfect() override;
};

}  // namespace quendra
