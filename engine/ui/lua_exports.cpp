// Script exports of the UI toolkit, in the table "Engine" beside the other engine classes:
// Engine.UIWidget, Engine.UILabel, Engine.UIPanel, Engine.UIEventListener, Engine.TweenAlpha, …
// Callbacks set from scripts are kept by the component (or tween) they are set on and released
// with it.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/lua/binding.h"
#include "engine/ui/tween.h"
#include "engine/ui/ui_atlas.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_event_listener.h"
#include "engine/ui/ui_font.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_panel.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_slider.h"
#include "engine/ui/ui_sprite.h"
#include "engine/ui/ui_texture.h"
#include "engine/ui/ui_tweens.h"

namespace quendra {
namespace {

// Describes the UI toolkit's enums, components and tweens to the Lua binding layer. open_engine_ui
// runs the Open functions in turn, and a base class is registered ahead of the classes naming it,
// as UIRect is before UIWidget and UIWidget before UILabel. Script functions come in through small
// adapters that capture the LuaFunction, so whoever stores the callback also holds the script
// function; a nil function becomes an empty callback. Raw object pointers handed to scripts are
// wrapped in Ref.
std::function<void()> Action(const LuaFunction& f) {
    if (!f) return nullptr;
    // Captures f by copy, so the script function stays referenced for as long as any copy of this
    // callback exists. Whatever the call returns is dropped.
    return [f] { (void)f.Call(); };
}

// A code tween as scripts hold it; copies share the tween.
struct TweenRef {
    TweenHandle t;
};

// Carries no data; it only gives the binding a C++ type under which to register the static
// functions of Engine.Tweens.
struct TweensTag {};

// Converts each pointer to a Ref, keeping the order. The result is a new list, so later changes to
// the source vector do not show in it.
template <class T>
std::vector<Ref<T>> Refs(const std::vector<T*>& v) {
    return {v.begin(), v.end()};
}

// The strings are the names scripts write, so changing one breaks scripts that use it. An
// enumerator added in C++ has no name in scripts until it is listed here as well.
void OpenEnums(LuaState& L) {
    Enum(L, "Engine", "UIPivot")
        .value("TopLeft", UIPivot::TopLeft).value("Top", UIPivot::Top).value("TopRight", UIPivot::TopRight)
        .value("Left", UIPivot::Left).value("Center", UIPivot::Center).value("Right", UIPivot::Right)
        .value("BottomLeft", UIPivot::BottomLeft).value("Bottom", UIPivot::Bottom)
        .value("BottomRight", UIPivot::BottomRight);
    Enum(L, "Engine", "UILabelOverflow")
        .value("ShrinkContent", UILabelOverflow::ShrinkContent).value("ClampContent", UILabelOverflow::ClampContent)
        .value("ResizeFreely", UILabelOverflow::ResizeFreely).value("ResizeHeight", UILabelOverflow::ResizeHeight);
    Enum(L, "Engine", "UILabelAlignment")
        .value("Left", UILabelAlignment::Left).value("Center", UILabelAlignment::Center)
        .value("Right", UILabelAlignment::Right);
    Enum(L, "Engine", "UISpriteType")
        .value("Simple", UISpriteType::Simple).value("Sliced", UISpriteType::Sliced)
        .value("Tiled", UISpriteType::Tiled).value("Filled", UISpriteType::Filled);
    Enum(L, "Engine", "UIRenderQueueMode")
        .value("Automatic", UIRenderQueueMode::Automatic).value("StartAt", UIRenderQueueMode::StartAt)
        .value("Explicit", UIRenderQueueMode::Explicit);
    Enum(L, "Engine", "UIClipping")
        .value("None", UIClipping::None).value("SoftClip", UIClipping::SoftClip)
        .value("ConstrainButDontClip", UIClipping::ConstrainButDontClip);
    Enum(L, "Engine", "UITweenStyle")
        .value("Once", UITweenStyle::Once).value("Loop", UITweenStyle::Loop).value("PingPong", UITweenStyle::PingPong);
    // Lists all thirteen enumerators of Ease; a new curve needs its enumerator, its case in
    // EaseValue and a line here.
    Enum(L, "Engine", "Ease")
        .value("Linear", Ease::Linear).value("InQuad", Ease::InQuad).value("OutQuad", Ease::OutQuad)
        .value("InOutQuad", Ease::InOutQuad).value("InCubic", Ease::InCubic).value("OutCubic", Ease::OutCubic)
        .value("InOutCubic", Ease::InOutCubic).value("InSine", Ease::InSine).value("OutSine", Ease::OutSine)
        .value("InOutSine", Ease::InOutSine).value("InBack", Ease::InBack).value("OutBack", Ease::OutBack)
        .value("OutBounce", Ease::OutBounce);
}

// The order inside matters to the class hierarchy: UIRect, then UIWidget, then the label, sprite
// and texture classes built on it.
void OpenWidgets(LuaState& L) {
    // A property with a getter and a setter can be written from scripts, here through SetAlpha;
    // finalAlpha is given a getter alone and so is for reading.
    ObjectClass<UIRect, Component>(L, "Engine", "UIRect")
        .property("alpha", &UIRect::alpha, &UIRect::SetAlpha)
        .property("finalAlpha", &UIRect::finalAlpha);
    // The fields are bound to the members directly, with no setter named, while panel and
    // worldCorners are computed when read and have no setter.
    ObjectClass<UIWidget, UIRect>(L, "Engine", "UIWidget")
        .field("width", &UIWidget::width)
        .field("height", &UIWidget::height)
        .field("depth", &UIWidget::depth)
        .field("pivot", &UIWidget::pivot)
        .field("color", &UIWidget::color)
        .field("collider", &UIWidget::collider)
        .field("drawRegion", &UIWidget::drawRegion)
        .property("panel", [](const UIWidget& w) { return Ref<UIPanel>(w.panel()); })
        .property("worldCorners", [](const UIWidget& w) {
            // Copies the corners into a vector to hand them over as a list. It is a snapshot:
            // changing it in a script does not move the widget.
            auto c = w.worldCorners();
            return std::vector<Vector3>(c.begin(), c.end());
        })
        .method("SetDimensions", &UIWidget::SetDimensions)
        .method("MakePixelPerfect", &UIWidget::MakePixelPerfect);
    // The lambdas for processedText, printedSize and finalFontSize take the label by non-const
    // reference, so reading one of them may change the label; treat them as calls rather than as
    // plain reads.
    ObjectClass<UILabel, UIWidget>(L, "Engine", "UILabel")
        .field("text", &UILabel::text)
        .field("fontSize", &UILabel::fontSize)
        .field("trueTypeFont", &UILabel::trueTypeFont)
        .field("bitmapFont", &UILabel::bitmapFont)
        .field("overflowMethod", &UILabel::overflowMethod)
        .field("alignment", &UILabel::alignment)
        .field("spacingX", &UILabel::spacingX)
        .field("spacingY", &UILabel::spacingY)
        .field("maxLineCount", &UILabel::maxLineCount)
        .field("supportEncoding", &UILabel::supportEncoding)
        .property("processedText", [](UILabel& l) { return l.processedText(); })
        .property("printedSize", [](UILabel& l) { return l.printedSize(); })
        .property("finalFontSize", [](UILabel& l) { return l.finalFontSize(); })
        .method("ProcessText", &UILabel::ProcessText);
    // HasSprite only reports whether GetSprite finds the name, so scripts can test for a sprite
    // without being handed a pointer into the atlas.
    ObjectClass<UIAtlas, Component>(L, "Engine", "UIAtlas")
        .field("atlasName", &UIAtlas::atlasName)
        .field("textureName", &UIAtlas::textureName)
        .method("GetListOfSprites", &UIAtlas::GetListOfSprites)
        .method("HasSprite", [](const UIAtlas& a, const std::string& n) { return a.GetSprite(n) != nullptr; });
    ObjectClass<UIFont, Component>(L, "Engine", "UIFont")
        .field("fontName", &UIFont::fontName)
        .field("defaultSize", &UIFont::defaultSize)
        .field("dynamicFont", &UIFont::dynamicFont);
    // Registers only what a sprite adds; size, depth, pivot and colour come from UIWidget. The
    // type field holds one of the values named under Engine.UISpriteType.
    ObjectClass<UISprite, UIWidget>(L, "Engine", "UISprite")
        .field("atlas", &UISprite::atlas)
        .field("spriteName", &UISprite::spriteName)
        .field("type", &UISprite::type)
        .field("fillAmount", &UISprite::fillAmount)
        .field("invert", &UISprite::invert);
    ObjectClass<UITexture, UIWidget>(L, "Engine", "UITexture")
        .field("mainTexture", &UITexture::mainTexture)
        .field("shader", &UITexture::shader);
}

void OpenPanelsAndRoot(LuaState& L) {
    // UIPanel derives from UIRect and not from UIWidget, so it registers a depth of its own. The
    // starting queue goes through SetStartingRenderQueue, whereas renderQueue is a plain field.
    // The static list is rebuilt from UIPanel::list() on each read.
    ObjectClass<UIPanel, UIRect>(L, "Engine", "UIPanel")
        .field("depth", &UIPanel::depth)
        .field("sortingOrder", &UIPanel::sortingOrder)
        .field("renderQueue", &UIPanel::renderQueue)
        .field("effectRenderQueue", &UIPanel::effectRenderQueue)
        .field("clipping", &UIPanel::clipping)
        .field("baseClipRegion", &UIPanel::baseClipRegion)
        .field("clipOffset", &UIPanel::clipOffset)
        .property("startingRenderQueue", &UIPanel::startingRenderQueue, &UIPanel::SetStartingRenderQueue)
        .property("drawCallCount", &UIPanel::drawCallCount)
        .method("Refresh", &UIPanel::Refresh)
        .staticProperty("list", [] { return Refs(UIPanel::list()); });
    // Names here differ by case alone: manualWidth and manualHeight are writable fields of one
    // root, while ManualWidth and ManualHeight are static and read-only. The statics are read
    // through lambdas so that scripts see the value at the time of reading, not the one at
    // registration.
    ObjectClass<UIRoot, Component>(L, "Engine", "UIRoot")
        .field("manualWidth", &UIRoot::manualWidth)
        .field("manualHeight", &UIRoot::manualHeight)
        .field("fitWidth", &UIRoot::fitWidth)
        .field("fitHeight", &UIRoot::fitHeight)
        .property("activeHeight", &UIRoot::activeHeight)
        .property("pixelSizeAdjustment", &UIRoot::pixelSizeAdjustment)
        .staticProperty("visibleWidth", [] { return UIRoot::visibleWidth; })
        .staticProperty("visibleHeight", [] { return UIRoot::visibleHeight; })
        .staticProperty("ManualWidth", [] { return UIRoot::ManualWidth; })
        .staticProperty("ManualHeight", [] { return UIRoot::ManualHeight; });
    // Raycast and FindGuiCamera wrap their raw pointers in Ref. The static properties describe the
    // current input state; they have getters only, so scripts can watch it but not set it.
    ObjectClass<UICamera, Component>(L, "Engine", "UICamera")
        .method("Raycast", [](const UICamera& c, Vector2 p) { return Ref<GameObject>(c.Raycast(p)); })
        .method("ScreenToWorldPoint", &UICamera::ScreenToWorldPoint)
        .method("WorldToScreenPoint", &UICamera::WorldToScreenPoint)
        .staticFunction("FindGuiCamera", [] { return Ref<UICamera>(UICamera::FindGuiCamera()); })
        .staticProperty("hoveredObject", [] { return UICamera::hoveredObject; })
        .staticProperty("selectedObject", [] { return UICamera::selectedObject; })
        .staticProperty("currentTouchID", [] { return UICamera::currentTouchID; })
        .staticProperty("lastEventPosition", [] { return UICamera::lastEventPosition; })
        .staticProperty("isDragging", [] { return UICamera::isDragging; });
}

void OpenEvents(LuaState& L) {
    // The callbacks can be set (a function, or nil to clear) but not read back.
    auto none = [](const UIEventListener&) { return LuaValue(); };
    using GO = GameObject*;
    // Each of these properties holds one callback, not a list: assigning a function replaces the
    // one set before, whether it came from a script or from C++. Use Get to reach the listener of
    // a game object.
    ObjectClass<UIEventListener, Component>(L, "Engine", "UIEventListener")
        .staticFunction("Get", [](GameObject* go) { return Ref<UIEventListener>(UIEventListener::Get(go)); })
        .property("onClick", none, [](UIEventListener& l, LuaFunction f) {
            // The delegate type is spelled out because a lambda and nullptr have no common type
            // for the conditional operator. The object is wrapped in Ref before the script
            // receives it.
            l.onClick = f ? UIEventListener::VoidDelegate([f](GO g) { (void)f.Call(Ref<GameObject>(g)); }) : nullptr;
        })
        .property("onPress", none, [](UIEventListener& l, LuaFunction f) {
            // The script function receives the object and then the flag, passed on as the listener
            // gave it.
            l.onPress = f ? UIEventListener::BoolDelegate([f](GO g, bool b) { (void)f.Call(Ref<GameObject>(g), b); })
                          : nullptr;
        })
        .property("onDragStart", none, [](UIEventListener& l, LuaFunction f) {
            l.onDragStart = f ? UIEventListener::VoidDelegate([f](GO g) { (void)f.Call(Ref<GameObject>(g)); }) : nullptr;
        })
        .property("onDrag", none, [](UIEventListener& l, LuaFunction f) {
            // The movement is passed as two separate numbers, so a script handler takes three
            // arguments (object, x, y) and not an object and a Vector2.
            l.onDrag = f ? UIEventListener::VectorDelegate(
                               [f](GO g, Vector2 d) { (void)f.Call(Ref<GameObject>(g), d.x, d.y); })
                         : nullptr;
        })
        .property("onDragEnd", none, [](UIEventListener& l, LuaFunction f) {
            l.onDragEnd = f ? UIEventListener::VoidDelegate([f](GO g) { (void)f.Call(Ref<GameObject>(g)); }) : nullptr;
        });
    // Setting value goes through SetValue, while the other fields are written directly. Callback
    // ids travel as doubles because Lua numbers are the common currency; a double holds integers
    // exactly up to 2^53, so an id such as 7 comes back as 7 for RemoveOnChange.
    ObjectClass<UISlider, Component>(L, "Engine", "UISlider")
        .property("value", &UISlider::value, &UISlider::SetValue)
        .field("numberOfSteps", &UISlider::numberOfSteps)
        .field("foregroundWidget", &UISlider::foregroundWidget)
        .field("backgroundWidget", &UISlider::backgroundWidget)
        .field("thumb", &UISlider::thumb)
        .method("AddOnChange", [](UISlider& s, LuaFunction f) { return static_cast<double>(s.onChange.Add(Action(f))); })
        .method("RemoveOnChange", [](UISlider& s, double id) { return s.onChange.Remove(static_cast<uint64_t>(id)); })
        .method("ClearOnChange", [](UISlider& s) { s.onChange.Clear(); })
        .staticProperty("current", [] { return Ref<UISlider>(UISlider::current()); });
}

void OpenTweeners(LuaState& L) {
    // Play without an argument runs forward; an explicit false is kept and runs it backward. As
    // with the slider, the ids from AddOnFinished and SetOnFinished are doubles that
    // RemoveOnFinished converts back. tweenFactor has no setter here.
    ObjectClass<UITweener, Component>(L, "Engine", "UITweener")
        .field("method", &UITweener::method)
        .field("style", &UITweener::style)
        .field("duration", &UITweener::duration)
        .field("delay", &UITweener::delay)
        .field("ignoreTimeScale", &UITweener::ignoreTimeScale)
        .field("tweenGroup", &UITweener::tweenGroup)
        .property("tweenFactor", &UITweener::tweenFactor)
        .method("Play", [](UITweener& t, std::optional<bool> forward) { t.Play(forward.value_or(true)); })
        .method("PlayForward", &UITweener::PlayForward)
        .method("PlayReverse", &UITweener::PlayReverse)
        .method("Toggle", &UITweener::Toggle)
        .method("ResetToBeginning", &UITweener::ResetToBeginning)
        .method("Sample", &UITweener::Sample)
        .method("AddOnFinished", [](UITweener& t, LuaFunction f) { return static_cast<double>(t.AddOnFinished(Action(f))); })
        .method("SetOnFinished", [](UITweener& t, LuaFunction f) { return static_cast<double>(t.SetOnFinished(Action(f))); })
        .method("RemoveOnFinished", [](UITweener& t, double id) { return t.RemoveOnFinished(static_cast<uint64_t>(id)); })
        .method("ClearOnFinished", &UITweener::ClearOnFinished)
        .staticProperty("current", [] { return Ref<UITweener>(UITweener::current()); });
    // The concrete tweeners add their own from and to because the value type differs: a vector for
    // position and scale, a colour, or a single number for alpha. Everything about timing and
    // callbacks is inherited from UITweener. Begin returns the tweener, so a script can go on to
    // adjust it.
    ObjectClass<TweenPosition, UITweener>(L, "Engine", "TweenPosition")
        .field("from", &TweenPosition::from)
        .field("to", &TweenPosition::to)
        .field("worldSpace", &TweenPosition::worldSpace)
        .staticFunction("Begin", [](GameObject* go, float d, Vector3 p) { return Ref<TweenPosition>(TweenPosition::Begin(go, d, p)); });
    ObjectClass<TweenScale, UITweener>(L, "Engine", "TweenScale")
        .field("from", &TweenScale::from)
        .field("to", &TweenScale::to)
        .staticFunction("Begin", [](GameObject* go, float d, Vector3 s) { return Ref<TweenScale>(TweenScale::Begin(go, d, s)); });
    ObjectClass<TweenColor, UITweener>(L, "Engine", "TweenColor")
        .field("from", &TweenColor::from)
        .field("to", &TweenColor::to)
        .staticFunction("Begin", [](GameObject* go, float d, Color c) { return Ref<TweenColor>(TweenColor::Begin(go, d, c)); });
    ObjectClass<TweenAlpha, UITweener>(L, "Engine", "TweenAlpha")
        .field("from", &TweenAlpha::from)
        .field("to", &TweenAlpha::to)
        .staticFunction("Begin", [](GameObject* go, float d, float a) { return Ref<TweenAlpha>(TweenAlpha::Begin(go, d, a)); });
}

void OpenCodeTweens(LuaState& L) {
    // SetEase, SetDelay and OnComplete return the TweenRef by value, which lets scripts chain them
    // on the same tween. Kill returns nothing and so ends a chain; without an argument it passes
    // false for `complete`.
    Class<TweenRef>(L, "Engine", "Tween")
        .method("SetEase", [](TweenRef& r, Ease e) { r.t->SetEase(e); return r; })
        .method("SetDelay", [](TweenRef& r, float s) { r.t->SetDelay(s); return r; })
        .method("OnComplete", [](TweenRef& r, LuaFunction f) { r.t->OnComplete(Action(f)); return r; })
        .method("Kill", [](TweenRef& r, std::optional<bool> complete) { r.t->Kill(complete.value_or(false)); })
        .property("isActive", [](const TweenRef& r) { return r.t->IsActive(); })
        .property("isComplete", [](const TweenRef& r) { return r.t->IsComplete(); });
    // Each starter wraps the new tween in a TweenRef, so the script can chain settings on it or
    // drop it. Kill here takes the target object, unlike Engine.Tween's Kill, which acts on the
    // one tween it is called on; KillAll needs no target.
    Class<TweensTag>(L, "Engine", "Tweens")
        .staticFunction("MoveTo", [](Transform* t, Vector3 e, float d) { return TweenRef{Tweens::MoveTo(t, e, d)}; })
        .staticFunction("LocalMoveTo", [](Transform* t, Vector3 e, float d) { return TweenRef{Tweens::LocalMoveTo(t, e, d)}; })
        .staticFunction("MoveXTo", [](Transform* t, float x, float d) { return TweenRef{Tweens::MoveXTo(t, x, d)}; })
        .staticFunction("ScaleTo", [](Transform* t, Vector3 e, float d) { return TweenRef{Tweens::ScaleTo(t, e, d)}; })
        .staticFunction("AlphaTo", [](UIRect* r, float a, float d) { return TweenRef{Tweens::AlphaTo(r, a, d)}; })
        .staticFunction("ShakePosition",
                        [](Transform* t, float d, Vector3 s, std::optional<int> vibrato, std::optional<float> randomness) {
                            // value_or fills in only arguments the script left out: a call with
                            // three arguments uses 10 and 90, while an explicit 0 is passed on as
                            // 0.
                            return TweenRef{Tweens::ShakePosition(t, d, s, vibrato.value_or(10), randomness.value_or(90))};
                        })
        .staticFunction("Kill", [](Object* o, std::optional<bool> complete) { return Tweens::Kill(o, complete.value_or(false)); })
        .staticFunction("KillAll", [](std::optional<bool> complete) { return Tweens::KillAll(complete.value_or(false)); });
}

}  // namespace

// The single entry point of these bindings; the helpers above are local to this source and run
// only through it.
void open_engine_ui(LuaState& L) {
    // Enums come first, ahead of the classes whose fields and methods use their values.
    OpenEnums(L);
    OpenWidgets(L);
    // Has to follow OpenWidgets, which registers UIRect, the base class named for UIPanel.
    OpenPanelsAndRoot(L);
    OpenEvents(L);
    OpenTweeners(L);
    OpenCodeTweens(L);
}

}  // namespace quendra
