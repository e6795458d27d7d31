// Toolkit component types for templates.
#include "engine/ui/ui_components.h"

#include "engine/core/component_registry.h"
#include "engine/ui/ui_atlas.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_event_listener.h"
#include "engine/ui/ui_font.h"
#include "engine/ui/ui_json.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_panel.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_slider.h"
#include "engine/ui/ui_sprite.h"
#include "engine/ui/ui_texture.h"
#include "engine/ui/ui_tweens.h"

namespace quendra {

// Ties the toolkit's enumerations to their JSON names and describes each component type to the
// registry under the keys templates use. The conversions are free functions in the enumerations'
// own namespace, where the JSON library finds them by argument-dependent lookup. A name's position
// is its numeric value, so each list must follow its enumeration's order; inserting a name in the
// middle shifts the meaning of those after it. RegisterUIComponents then lists the types, with
// shared fields placed on base types and bases registered ahead of the types that refer to them.
QUENDRA_UI_ENUM_JSON(UIPivot, "TopLeft", "Top", "TopRight", "Left", "Center", "Right", "BottomLeft", "Bottom",
                     "BottomRight")
QUENDRA_UI_ENUM_JSON(UIRenderQueueMode, "Automatic", "StartAt", "Explicit")
QUENDRA_UI_ENUM_JSON(UIClipping, "None", "SoftClip", "ConstrainButDontClip")
QUENDRA_UI_ENUM_JSON(UIScaling, "Flexible", "Constrained")
QUENDRA_UI_ENUM_JSON(UILabelOverflow, "ShrinkContent", "ClampContent", "ResizeFreely", "ResizeHeight")
QUENDRA_UI_ENUM_JSON(UILabelAlignment, "Left", "Center", "Right")
QUENDRA_UI_ENUM_JSON(UISpriteType, "Simple", "Sliced", "Tiled", "Filled")
QUENDRA_UI_ENUM_JSON(UIFillDirection, "Horizontal", "Vertical", "Radial90", "Radial180", "Radial360")
QUENDRA_UI_ENUM_JSON(UISliderDirection, "LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom")
QUENDRA_UI_ENUM_JSON(UITweenStyle, "Once", "Loop", "PingPong")
QUENDRA_UI_ENUM_JSON(Ease, "Linear", "InQuad", "OutQuad", "InOutQuad", "InCubic", "OutCubic", "InOutCubic", "InSine",
                     "OutSine", "InOutSine", "InBack", "OutBack", "OutBounce")

void RegisterUIComponents() {
    using R = ComponentRegistry;
    // Has no template fields of its own, but UIWidget and UIPanel name it as their base.
    R::Register<UIRect>();
    // Holds what labels, sprites and textures share. An enumeration such as `pivot` may be given
    // as "Left" or as its index 3, and is written back as the name. `collider` decides whether
    // UICamera::Raycast considers the widget at all, and `depth` is the last part of its ordering
    // key.
    R::Register<UIWidget>()
        .base<UIRect>()
        .field("width", &UIWidget::width)
        .field("height", &UIWidget::height)
        .field("pivot", &UIWidget::pivot)
        .field("depth", &UIWidget::depth)
        .field("color", &UIWidget::color)
        .field("drawRegion", &UIWidget::drawRegion)
        .field("collider", &UIWidget::collider);
    // Only the label's own fields are listed; size, pivot, depth and colour come from the UIWidget
    // entry. A field left out here cannot be set by its key, even though the member is public.
    R::Register<UILabel>()
        .base<UIWidget>()
        .field("text", &UILabel::text)
        .field("bitmapFont", &UILabel::bitmapFont)
        .field("trueTypeFont", &UILabel::trueTypeFont)
        .field("fontSize", &UILabel::fontSize)
        .field("overflowMethod", &UILabel::overflowMethod)
        .field("alignment", &UILabel::alignment)
        .field("spacingX", &UILabel::spacingX)
        .field("spacingY", &UILabel::spacingY)
        .field("maxLineCount", &UILabel::maxLineCount)
        .field("supportEncoding", &UILabel::supportEncoding);
    // Each key is a string separate from the member pointer, so renaming the member leaves
    // existing templates working, while changing the string breaks those that use it.
    R::Register<UISprite>()
        .base<UIWidget>()
        .field("atlas", &UISprite::atlas)
        .field("spriteName", &UISprite::spriteName)
        .field("type", &UISprite::type)
        .field("fillDirection", &UISprite::fillDirection)
        .field("fillAmount", &UISprite::fillAmount)
        .field("invert", &UISprite::invert);
    R::Register<UITexture>()
        .base<UIWidget>()
        .field("mainTexture", &UITexture::mainTexture)
        .field("shader", &UITexture::shader)
        .field("uvRect", &UITexture::uvRect)
        .field("textureWidth", &UITexture::textureWidth)
        .field("textureHeight", &UITexture::textureHeight);
    // These keys are the member names, unlike the "name" and "texture" that UIAtlas::LoadFromJson
    // reads. The entries of `sprites` have the same form in both, with the border as one array.
    R::Register<UIAtlas>()
        .field("atlasName", &UIAtlas::atlasName)
        .field("textureName", &UIAtlas::textureName)
        .field("pixelSize", &UIAtlas::pixelSize)
        .field("sprites", &UIAtlas::sprites);
    // No separate flag says which kind of font this is: a non-empty `dynamicFont` alone makes
    // isDynamic() true.
    R::Register<UIFont>()
        .field("fontName", &UIFont::fontName)
        .field("defaultSize", &UIFont::defaultSize)
        .field("dynamicFont", &UIFont::dynamicFont);
    // A field is bound to the member itself, while a property is bound to a getter and a setter.
    // The starting queue and alpha are properties, so a change to how either is stored stays
    // behind those functions. For hit testing, `sortingOrder` outranks `depth`, whatever their
    // order here.
    R::Register<UIPanel>()
        .base<UIRect>()
        .field("depth", &UIPanel::depth)
        .field("sortingOrder", &UIPanel::sortingOrder)
        .field("renderQueue", &UIPanel::renderQueue)
        .property("startingRenderQueue", &UIPanel::startingRenderQueue, &UIPanel::SetStartingRenderQueue)
        .field("effectRenderQueue", &UIPanel::effectRenderQueue)
        .field("clipping", &UIPanel::clipping)
        .field("baseClipRegion", &UIPanel::baseClipRegion)
        .field("clipOffset", &UIPanel::clipOffset)
        .field("clipSoftness", &UIPanel::clipSoftness)
        .property("alpha", &UIPanel::alpha, &UIPanel::SetAlpha);
    // Registered without a base, so none of the UIRect or UIWidget keys are declared for it.
    R::Register<UIRoot>()
        .field("scalingStyle", &UIRoot::scalingStyle)
        .field("manualWidth", &UIRoot::manualWidth)
        .field("manualHeight", &UIRoot::manualHeight)
        .field("minimumHeight", &UIRoot::minimumHeight)
        .field("maximumHeight", &UIRoot::maximumHeight)
        .field("fitWidth", &UIRoot::fitWidth)
        .field("fitHeight", &UIRoot::fitHeight);
    // Both thresholds are in screen pixels and must be exceeded, so with 0 any movement starts a
    // drag. The shared event state is static and is not part of a template.
    R::Register<UICamera>()
        .field("useMouse", &UICamera::useMouse)
        .field("useTouch", &UICamera::useTouch)
        .field("mouseDragThreshold", &UICamera::mouseDragThreshold)
        .field("touchDragThreshold", &UICamera::touchDragThreshold);
    // No fields, since its callbacks are function objects attached at run time. A template can
    // still place the component, and UIEventListener::Get then returns that one instead of adding
    // another.
    R::Register<UIEventListener>();
    // `value` is bound to SetValue rather than to a member, so setting it by key takes the same
    // path as setting it from code.
    R::Register<UISlider>()
        .field("foregroundWidget", &UISlider::foregroundWidget)
        .field("backgroundWidget", &UISlider::backgroundWidget)
        .field("thumb", &UISlider::thumb)
        .field("fillDirection", &UISlider::fillDirection)
        .field("numberOfSteps", &UISlider::numberOfSteps)
        .property("value", &UISlider::value, &UISlider::SetValue);
    // Timing and playback settings shared by the four tween types below. The end points are left
    // to those types, so this entry has no `from` or `to`.
    R::Register<UITweener>()
        .field("method", &UITweener::method)
        .field("style", &UITweener::style)
        .field("delay", &UITweener::delay)
        .field("duration", &UITweener::duration)
        .field("ignoreTimeScale", &UITweener::ignoreTimeScale)
        .field("tweenGroup", &UITweener::tweenGroup);
    // The only tween here with an extra switch: `worldSpace` belongs to positions and is not
    // accepted by the scale, colour and alpha entries.
    R::Register<TweenPosition>()
        .base<UITweener>()
        .field("from", &TweenPosition::from)
        .field("to", &TweenPosition::to)
        .field("worldSpace", &TweenPosition::worldSpace);
    // `from` and `to` are repeated for each type because each binds its own pair of members. A new
    // tween type needs its own line here, with UITweener as the base, to get the shared timing
    // keys.
    R::Register<TweenScale>().base<UITweener>().field("from", &TweenScale::from).field("to", &TweenScale::to);
    R::Register<TweenColor>().base<UITweener>().field("from", &TweenColor::from).field("to", &TweenColor::to);
    R::Register<TweenAlpha>().base<UITweener>().field("from", &TweenAlpha::from).field("to", &TweenAlpha::to);
}

}  // namespace quendra
