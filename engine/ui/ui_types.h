// The toolkit's component types and enumerations, described once for templates and scripts
// (engine/core/type_description.h). Fields only one side has are marked so; templates set a
// widget's look, scripts mostly drive it at run time.
#pragma once

#include "engine/assets/asset_field.h"
#include "engine/core/type_description.h"
#include "engine/render/material.h"
#include "engine/ui/ease.h"
#include "engine/ui/ui_atlas.h"
#include "engine/ui/ui_center_on_child.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_event_listener.h"
#include "engine/ui/ui_font.h"
#include "engine/ui/ui_grid.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_panel.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_scroll_view.h"
#include "engine/ui/ui_slider.h"
#include "engine/ui/ui_sprite.h"
#include "engine/ui/ui_table.h"
#include "engine/ui/ui_texture.h"
#include "engine/ui/ui_tweens.h"

namespace quendra {

// Gives templates and scripts one shared list of names for the toolkit's enumerators and component
// members. Each TypeDescription specialization names its parent description in Base and has a
// static Describe, which hands a visitor the string name of each member with a pointer to it, or
// with a getter and setter. Describe lists only what its own type adds, so a visitor that wants
// inherited members has to go on through Base. No state is held here. The strings for an enum
// stand in declaration order, so in UIPivot "Center" is fifth and matches value 4; a new
// enumerator needs its name at the same place.
QUENDRA_DESCRIBE_ENUM(UIPivot, "TopLeft", "Top", "TopRight", "Left", "Center", "Right", "BottomLeft", "Bottom",
                      "BottomRight")
QUENDRA_DESCRIBE_ENUM(UIRenderQueueMode, "Automatic", "StartAt", "Explicit")
QUENDRA_DESCRIBE_ENUM(UIClipping, "None", "SoftClip", "ConstrainButDontClip")
QUENDRA_DESCRIBE_ENUM(UIScaling, "Flexible", "Constrained")
QUENDRA_DESCRIBE_ENUM(UILabelOverflow, "ShrinkContent", "ClampContent", "ResizeFreely", "ResizeHeight")
QUENDRA_DESCRIBE_ENUM(UILabelAlignment, "Left", "Center", "Right")
QUENDRA_DESCRIBE_ENUM(UISpriteType, "Simple", "Sliced", "Tiled", "Filled")
QUENDRA_DESCRIBE_ENUM(UIFillDirection, "Horizontal", "Vertical", "Radial90", "Radial180", "Radial360")
QUENDRA_DESCRIBE_ENUM(UISliderDirection, "LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom")
QUENDRA_DESCRIBE_ENUM(UIScrollMovement, "Horizontal", "Vertical", "Unrestricted", "Custom")
QUENDRA_DESCRIBE_ENUM(UITableDirection, "Down", "Up")
QUENDRA_DESCRIBE_ENUM(UITableSorting, "None", "Alphabetic", "Horizontal", "Vertical")
QUENDRA_DESCRIBE_ENUM(UIGridArrangement, "Horizontal", "Vertical")
QUENDRA_DESCRIBE_ENUM(UITweenStyle, "Once", "Loop", "PingPong")
QUENDRA_DESCRIBE_ENUM(Ease, "Linear", "InQuad", "OutQuad", "InOutQuad", "InCubic", "OutCubic", "InOutCubic", "InSine",
                      "OutSine", "InOutSine", "InBack", "OutBack", "OutBounce")

template <>
struct TypeDescription<UIRect> {
    using Base = Component;
    // The visitor's type is a template parameter, so any class with matching field and property
    // members can walk the description, and the calls are resolved at compile time.
    template <class D>
    static void Describe(D& d) {
        // A property rather than a field because alpha has no common storage: both accessors are
        // virtual, and a pointer to a virtual member still dispatches. On a UIWidget this entry
        // therefore reads and writes color.a.
        d.property("alpha", &UIRect::alpha, &UIRect::SetAlpha, kScriptsOnly);
    }
};

// Alpha is not repeated here. Scripts get it from the UIRect entry, while templates, which that
// entry leaves out, set a widget's alpha as part of color.
template <>
struct TypeDescription<UIWidget> {
    using Base = UIRect;
    template <class D>
    static void Describe(D& d) {
        // Width and height are exposed as plain members, so access through these pointers does not
        // pass through SetDimensions.
        d.field("width", &UIWidget::width);
        d.field("height", &UIWidget::height);
        d.field("pivot", &UIWidget::pivot);
        d.field("depth", &UIWidget::depth);
        d.field("color", &UIWidget::color);
        // Fractions of the rectangle, not units: (0, 0, 0.5, 1) on a widget 100 wide leaves a
        // drawn part 50 wide, while width itself stays 100.
        d.field("drawRegion", &UIWidget::drawRegion);
        d.field("collider", &UIWidget::collider);
    }
};

template <>
struct TypeDescription<UILabel> {
    using Base = UIWidget;
    template <class D>
    static void Describe(D& d) {
        d.field("text", &UILabel::text);
        d.field("bitmapFont", &UILabel::bitmapFont);
        d.field("trueTypeFont", &UILabel::trueTypeFont);
        d.field("fontSize", &UILabel::fontSize);
        d.field("overflowMethod", &UILabel::overflowMethod);
        d.field("alignment", &UILabel::alignment);
        d.field("spacingX", &UILabel::spacingX);
        d.field("spacingY", &UILabel::spacingY);
        d.field("maxLineCount", &UILabel::maxLineCount);
        d.field("supportEncoding", &UILabel::supportEncoding);
    }
};

template <>
struct TypeDescription<UISprite> {
    using Base = UIWidget;
    template <class D>
    static void Describe(D& d) {
        d.field("atlas", &UISprite::atlas);
        d.field("spriteName", &UISprite::spriteName);
        d.field("type", &UISprite::type);
        // Only templates choose the direction of the fill; scripts get fillAmount and invert,
        // which is enough to drive a progress display at run time.
        d.field("fillDirection", &UISprite::fillDirection, kTemplatesOnly);
        d.field("fillAmount", &UISprite::fillAmount);
        d.field("invert", &UISprite::invert);
    }
};

template <>
struct TypeDescription<UITexture> {
    using Base = UIWidget;
    template <class D>
    static void Describe(D& d) {
        d.field("mainTexture", &UITexture::mainTexture);
        // The shader is part of materialKey, so two widgets with the same mainTexture but
        // different shaders have different keys and do not batch together.
        d.field("shader", &UITexture::shader);
        d.field("uvRect", &UITexture::uvRect, kTemplatesOnly);
        // MakePixelPerfect needs both sizes above zero and otherwise leaves the widget's
        // dimensions alone. With textureWidth 256 and a uvRect width of 0.5 it computes 128.5 and
        // truncates to 128.
        d.field("textureWidth", &UITexture::textureWidth, kTemplatesOnly);
        d.field("textureHeight", &UITexture::textureHeight, kTemplatesOnly);
    }
};

// Scripts see just the two names; the sprite data, pixel size and material can be set from
// templates alone.
template <>
struct TypeDescription<UIAtlas> {
    using Base = Component;
    template <class D>
    static void Describe(D& d) {
        d.field("atlasName", &UIAtlas::atlasName);
        d.field("textureName", &UIAtlas::textureName);
        d.field("pixelSize", &UIAtlas::pixelSize, kTemplatesOnly);
        d.field("sprites", &UIAtlas::sprites, kTemplatesOnly);
        d.field("spriteMaterial", &UIAtlas::spriteMaterial, kTemplatesOnly);
    }
};

template <>
struct TypeDescription<UIFont> {
    using Base = Component;
    template <class D>
    static void Describe(D& d) {
        d.field("fontName", &UIFont::fontName);
        d.field("defaultSize", &UIFont::defaultSize);
        d.field("dynamicFont", &UIFont::dynamicFont);
    }
};

// "alpha" occurs both here and in the UIRect base, but with opposite side flags. Dropping either
// flag would give one side two entries of the same name once the visitor follows Base.
template <>
struct TypeDescription<UIPanel> {
    using Base = UIRect;
    template <class D>
    static void Describe(D& d) {
        d.field("depth", &UIPanel::depth);
        d.field("sortingOrder", &UIPanel::sortingOrder);
        d.field("renderQueue", &UIPanel::renderQueue);
        // Goes through a getter and setter, unlike the neighbouring fields, so a write runs
        // SetStartingRenderQueue instead of storing into a member directly.
        d.property("startingRenderQueue", &UIPanel::startingRenderQueue, &UIPanel::SetStartingRenderQueue);
        d.field("effectRenderQueue", &UIPanel::effectRenderQueue);
        d.field("clipping", &UIPanel::clipping);
        d.field("baseClipRegion", &UIPanel::baseClipRegion);
        d.field("clipOffset", &UIPanel::clipOffset);
        d.field("clipSoftness", &UIPanel::clipSoftness, kTemplatesOnly);
        // Scripts reach the alpha through UIRect.
        d.property("alpha", &UIPanel::alpha, &UIPanel::SetAlpha, kTemplatesOnly);
    }
};

template <>
struct TypeDescription<UIRoot> {
    using Base = Component;
    template <class D>
    static void Describe(D& d) {
        d.field("scalingStyle", &UIRoot::scalingStyle, kTemplatesOnly);
        d.field("manualWidth", &UIRoot::manualWidth);
        d.field("manualHeight", &UIRoot::manualHeight);
        d.field("minimumHeight", &UIRoot::minimumHeight, kTemplatesOnly);
        d.field("maximumHeight", &UIRoot::maximumHeight, kTemplatesOnly);
        d.field("fitWidth", &UIRoot::fitWidth);
        d.field("fitHeight", &UIRoot::fitHeight);
    }
};

// Every entry is for templates only, so a script can know the type but finds no fields on it.
template <>
struct TypeDescription<UICamera> {
    using Base = Component;
    template <class D>
    static void Describe(D& d) {
        d.field("useMouse", &UICamera::useMouse, kTemplatesOnly);
        d.field("useTouch", &UICamera::useTouch, kTemplatesOnly);
        d.field("mouseDragThreshold", &UICamera::mouseDragThreshold, kTemplatesOnly);
        d.field("touchDragThreshold", &UICamera::touchDragThreshold, kTemplatesOnly);
    }
};

// There is nothing to set, yet the specialization is still needed to make the type and its Base
// known. The visitor parameter is unnamed because it is unused.
template <>
struct TypeDescription<UIEventListener> {
    using Base = Component;
    template <class D>
    static void Describe(D&) {}
};

template <>
struct TypeDescription<UISlider> {
    using Base = Component;
    template <class D>
    static void Describe(D& d) {
        d.field("foregroundWidget", &UISlider::foregroundWidget);
        d.field("backgroundWidget", &UISlider::backgroundWidget);
        d.field("thumb", &UISlider::thumb);
        d.field("fillDirection", &UISlider::fillDirection, kTemplatesOnly);
        d.field("numberOfSteps", &UISlider::numberOfSteps);
        // Writes run SetValue. The entry comes last, so a visitor that applies entries in order
        // has already set the widgets, the direction and numberOfSteps by then.
        d.property("value", &UISlider::value, &UISlider::SetValue);
    }
};

template <>
struct TypeDescription<UIScrollView> {
    using Base = Component;
    template <class D>
    static void Describe(D& d) {
        d.field("movement", &UIScrollView::movement);
        d.field("contentPivot", &UIScrollView::contentPivot);
        d.field("customMovement", &UIScrollView::customMovement);
    }
};

template <>
struct TypeDescription<UICenterOnChild> {
    using Base = Component;
    template <class D>
    static void Describe(D&) {}
};

template <>
struct TypeDescription<UITable> {
    using Base = Component;
    template <class D>
    static void Describe(D& d) {
        d.field("columns", &UITable::columns);
        d.field("direction", &UITable::direction);
        d.field("padding", &UITable::padding);
        d.field("hideInactive", &UITable::hideInactive);
        // A request flag, not a lasting setting: the description exposes no methods, so setting
        // this to true is how a layout is asked for through it. The table lays out on its next
        // update and clears the flag.
        d.field("repositionNow", &UITable::repositionNow);
        d.field("sorting", &UITable::sorting);
    }
};

template <>
struct TypeDescription<UIGrid> {
    using Base = Component;
    template <class D>
    static void Describe(D& d) {
        d.field("arrangement", &UIGrid::arrangement);
        d.field("cellWidth", &UIGrid::cellWidth);
        d.field("cellHeight", &UIGrid::cellHeight);
        d.field("maxPerLine", &UIGrid::maxPerLine);
        d.field("hideInactive", &UIGrid::hideInactive);
    }
};

// The class has no header of its own among the includes above; it comes in through one of the
// others.
template <>
struct TypeDescription<UIDragScrollView> {
    using Base = Component;
    template <class D>
    static void Describe(D& d) {
        d.field("scrollView", &UIDragScrollView::scrollView);
    }
};

// UITweener has a pure virtual OnUpdate and cannot be created itself, so this description serves
// as the Base of the concrete tweens. The private play state and the onFinished callbacks are not
// described.
template <>
struct TypeDescription<UITweener> {
    using Base = Component;
    template <class D>
    static void Describe(D& d) {
        d.field("method", &UITweener::method);
        d.field("style", &UITweener::style);
        d.field("delay", &UITweener::delay);
        d.field("duration", &UITweener::duration);
        d.field("ignoreTimeScale", &UITweener::ignoreTimeScale);
        d.field("tweenGroup", &UITweener::tweenGroup);
    }
};

// Written out in full because of worldSpace, which the shared from/to description below has no
// entry for.
template <>
struct TypeDescription<TweenPosition> {
    using Base = UITweener;
    template <class D>
    static void Describe(D& d) {
        d.field("from", &TweenPosition::from);
        d.field("to", &TweenPosition::to);
        d.field("worldSpace", &TweenPosition::worldSpace);
    }
};

// The tweens of one value: from and to.
template <class T>
struct FromToTweenDescription {
    using Base = UITweener;
    // T is the concrete tween, so &T::from takes that class's own member type: Vector3 for
    // TweenScale, Color for TweenColor, float for TweenAlpha.
    template <class D>
    static void Describe(D& d) {
        d.field("from", &T::from);
        d.field("to", &T::to);
    }
};
// Base and Describe are both inherited, which is why the body is empty. A tween that gains a third
// member needs its own Describe, as TweenPosition has.
template <>
struct TypeDescription<TweenScale> : FromToTweenDescription<TweenScale> {};
template <>
struct TypeDescription<TweenColor> : FromToTweenDescription<TweenColor> {};
template <>
struct TypeDescription<TweenAlpha> : FromToTweenDescription<TweenAlpha> {};

}  // namespace quendra
