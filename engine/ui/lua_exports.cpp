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
#include "engine/ui/ui_center_on_child.h"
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
#include "engine/ui/ui_types.h"

namespace quendra {
namespace {

// Registers the UI classes, enums and code tweens with a Lua state, one Open function per group,
// with open_engine_ui running them in turn. Members whose C++ signature suits scripts are bound
// directly; the others go through small lambdas that wrap object pointers in Ref, pass callback
// ids as doubles and fill in omitted arguments. Script functions without arguments pass through
// Action, which copies the function into the callback and turns nil into an empty one. Event
// listener callbacks do the same in OpenEvents, but also hand their arguments over. Whatever a
// script callback returns is dropped.
std::function<void()> Action(const LuaFunction& f) {
    if (!f) return nullptr;
    return [f] { (void)f.Call(); };
}

// A code tween as scripts hold it; copies share the tween.
struct TweenRef {
    // Shared ownership: a script can still ask isActive or isComplete after the tween is over,
    // because this handle keeps the object alive.
    TweenHandle t;
};

// An empty type that gives the static functions of Tweens a script class to hang on; no instance
// is made here.
struct TweensTag {};

// Builds a new vector with one Ref for each pointer, in the same order. An empty input gives an
// empty result, and later changes to the source list do not show in it.
template <class T>
std::vector<Ref<T>> Refs(const std::vector<T*>& v) {
    return {v.begin(), v.end()};
}

void OpenEnums(LuaState& L) {
    DescribedEnum<UIPivot>(L, "Engine");
    DescribedEnum<UILabelOverflow>(L, "Engine");
    DescribedEnum<UILabelAlignment>(L, "Engine");
    DescribedEnum<UISpriteType>(L, "Engine");
    DescribedEnum<UIRenderQueueMode>(L, "Engine");
    DescribedEnum<UIClipping>(L, "Engine");
    DescribedEnum<UITweenStyle>(L, "Engine");
    DescribedEnum<UIScrollMovement>(L, "Engine");
    DescribedEnum<UITableDirection>(L, "Engine");
    DescribedEnum<UIGridArrangement>(L, "Engine");
    DescribedEnum<UITableSorting>(L, "Engine");
    DescribedEnum<Ease>(L, "Engine");
}

void OpenWidgets(LuaState& L) {
    // A property given only a getter, as here, has no setter for scripts to use; the ones in
    // OpenEvents pass a second function for that.
    DescribedClass<UIRect>(L, "Engine")
        .property("finalAlpha", &UIRect::finalAlpha);
    DescribedClass<UIWidget>(L, "Engine")
        .property("panel", [](const UIWidget& w) { return Ref<UIPanel>(w.panel()); })
        .property("worldCorners", [](const UIWidget& w) {
            // Held in a local so that begin and end belong to the same container while the corners
            // are copied into a vector.
            auto c = w.worldCorners();
            return std::vector<Vector3>(c.begin(), c.end());
        })
        .method("SetDimensions", &UIWidget::SetDimensions)
        .method("MakePixelPerfect", &UIWidget::MakePixelPerfect);
    DescribedClass<UILabel>(L, "Engine")
        .property("processedText", [](UILabel& l) { return l.processedText(); })
        .property("printedSize", [](UILabel& l) { return l.printedSize(); })
        .property("finalFontSize", [](UILabel& l) { return l.finalFontSize(); })
        .method("ProcessText", &UILabel::ProcessText);
    // HasSprite answers with a boolean, so the sprite pointer itself is not handed to scripts.
    DescribedClass<UIAtlas>(L, "Engine")
        .method("GetListOfSprites", &UIAtlas::GetListOfSprites)
        .method("HasSprite", [](const UIAtlas& a, const std::string& n) { return a.GetSprite(n) != nullptr; });
    DescribedClass<UIFont>(L, "Engine");
    DescribedClass<UISprite>(L, "Engine");
    DescribedClass<UITexture>(L, "Engine");
}

void OpenPanelsAndRoot(LuaState& L) {
    // The list property calls UIPanel::list() on each read and wraps the result afresh, so a
    // script that keeps it holds a snapshot and must read it again to see new panels.
    DescribedClass<UIPanel>(L, "Engine")
        .property("drawCallCount", &UIPanel::drawCallCount)
        .property("worldCorners", [](const UIPanel& p) {
            auto c = p.worldCorners();
            return std::vector<Vector3>(c.begin(), c.end());
        })
        .method("Refresh", &UIPanel::Refresh)
        .staticProperty("list", [] { return Refs(UIPanel::list()); });
    // The static sizes are read inside lambdas, at the moment a script asks. Passing their values
    // at registration would freeze them at whatever they were when the state was opened.
    DescribedClass<UIRoot>(L, "Engine")
        .property("activeHeight", &UIRoot::activeHeight)
        .property("pixelSizeAdjustment", &UIRoot::pixelSizeAdjustment)
        .staticProperty("visibleWidth", [] { return UIRoot::visibleWidth; })
        .staticProperty("visibleHeight", [] { return UIRoot::visibleHeight; })
        .staticProperty("ManualWidth", [] { return UIRoot::ManualWidth; })
        .staticProperty("ManualHeight", [] { return UIRoot::ManualHeight; });
    // Pointer results are wrapped in Ref before they reach a script. The static properties give
    // the camera's shared input state as it stands at the time of the read, so a callback that
    // needs a value later should copy it.
    DescribedClass<UICamera>(L, "Engine")
        .method("Raycast", [](const UICamera& c, Vector2 p) { return Ref<GameObject>(c.Raycast(p)); })
        .method("ScreenToWorldPoint", &UICamera::ScreenToWorldPoint)
        .method("ScreenPointToRay", &UICamera::ScreenPointToRay)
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
    DescribedClass<UIEventListener>(L, "Engine")
        .staticFunction("Get", [](GameObject* go) { return Ref<UIEventListener>(UIEventListener::Get(go)); })
        .property("onClick", none, [](UIEventListener& l, LuaFunction f) {
            // Nil stores an empty delegate instead of a wrapper around a nil function. The
            // delegate type is spelled out because a lambda and nullptr have no common type for
            // the conditional. Assigning again replaces the earlier function, as there is one per
            // event.
            l.onClick = f ? UIEventListener::VoidDelegate([f](GO g) { (void)f.Call(Ref<GameObject>(g)); }) : nullptr;
        })
        .property("onPress", none, [](UIEventListener& l, LuaFunction f) {
            l.onPress = f ? UIEventListener::BoolDelegate([f](GO g, bool b) { (void)f.Call(Ref<GameObject>(g), b); })
                          : nullptr;
        })
        .property("onDragStart", none, [](UIEventListener& l, LuaFunction f) {
            l.onDragStart = f ? UIEventListener::VoidDelegate([f](GO g) { (void)f.Call(Ref<GameObject>(g)); }) : nullptr;
        })
        .property("onDrag", none, [](UIEventListener& l, LuaFunction f) {
            // The vector is passed as two numbers, so a script handler takes three arguments: the
            // object, x and y. Changing this to a Vector2 would break handlers written for that
            // form.
            l.onDrag = f ? UIEventListener::VectorDelegate(
                               [f](GO g, Vector2 d) { (void)f.Call(Ref<GameObject>(g), d.x, d.y); })
                         : nullptr;
        })
        .property("onDragEnd", none, [](UIEventListener& l, LuaFunction f) {
            l.onDragEnd = f ? UIEventListener::VoidDelegate([f](GO g) { (void)f.Call(Ref<GameObject>(g)); }) : nullptr;
        });
    // Ids go to scripts as doubles, which hold whole numbers exactly up to 2^53, so the cast back
    // in RemoveOnChange finds the same entry. An id belongs to the slider that issued it: each
    // list counts for itself, so the same number may name another callback elsewhere. Adding nil
    // still returns an id, for an entry that does nothing when run.
    DescribedClass<UISlider>(L, "Engine")
        .method("AddOnChange", [](UISlider& s, LuaFunction f) { return static_cast<double>(s.onChange.Add(Action(f))); })
        .method("RemoveOnChange", [](UISlider& s, double id) { return s.onChange.Remove(static_cast<uint64_t>(id)); })
        .method("ClearOnChange", [](UISlider& s) { s.onChange.Clear(); })
        .staticProperty("current", [] { return Ref<UISlider>(UISlider::current()); });
    DescribedClass<UIScrollView>(L, "Engine")
        .property("isDragging", &UIScrollView::isDragging)
        .property("panel", [](const UIScrollView& s) { return Ref<UIPanel>(s.panel()); })
        .method("Drag", [](UIScrollView& s, float x, float y) { s.Drag({x, y}); })
        .method("MoveRelative", [](UIScrollView& s, Vector3 relative) { s.MoveRelative(relative); })
        .method("ResetPosition", &UIScrollView::ResetPosition);
    // The same C++ enum is also registered by OpenEnums; here it appears nested under the scroll
    // view class, with its value names listed by hand. A new movement value has to be added here
    // too.
    Enum(L, "Engine.UIScrollView", "Movement")
        .value("Horizontal", UIScrollMovement::Horizontal)
        .value("Vertical", UIScrollMovement::Vertical)
        .value("Unrestricted", UIScrollMovement::Unrestricted)
        .value("Custom", UIScrollMovement::Custom);
    // Unlike the slider's list, onFinished is a single callback: setting it replaces the previous
    // one, nil clears it, and reading it gives nil.
    DescribedClass<UICenterOnChild>(L, "Engine")
        .property("centeredObject", [](const UICenterOnChild& c) { return Ref<Transform>(c.centeredObject()); })
        .method("Recenter", &UICenterOnChild::Recenter)
        .method("CenterOn", [](UICenterOnChild& c, Transform* t) { c.CenterOn(t); })
        .property("onFinished", [](const UICenterOnChild&) { return LuaValue(); },
                  [](UICenterOnChild& c, LuaFunction f) { c.onFinished = Action(f); });
    DescribedClass<UIDragScrollView>(L, "Engine");
    // GetChildList returns a fresh list of references, so reordering it in a script does not move
    // the children.
    DescribedClass<UITable>(L, "Engine")
        .method("GetChildList", [](const UITable& t) { return Refs(t.GetChildList()); })
        .method("Reposition", &UITable::Reposition);
    DescribedClass<UIGrid>(L, "Engine")
        .method("GetChildList", [](const UIGrid& g) { return Refs(g.GetChildList()); })
        .method("Reposition", &UIGrid::Reposition);
}

void OpenTweeners(LuaState& L) {
    // Play takes an optional flag, and leaving it out means forward. The lambda is needed because
    // a C++ default argument is not part of a member function's type. Callback ids travel as
    // doubles, as for the slider.
    DescribedClass<UITweener>(L, "Engine")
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
    // Each Begin returns a Ref of its own tween class, not of UITweener, so scripts get the
    // concrete type back.
    DescribedClass<TweenPosition>(L, "Engine")
        .staticFunction("Begin", [](GameObject* go, float d, Vector3 p) { return Ref<TweenPosition>(TweenPosition::Begin(go, d, p)); });
    DescribedClass<TweenScale>(L, "Engine")
        .staticFunction("Begin", [](GameObject* go, float d, Vector3 s) { return Ref<TweenScale>(TweenScale::Begin(go, d, s)); });
    DescribedClass<TweenColor>(L, "Engine")
        .staticFunction("Begin", [](GameObject* go, float d, Color c) { return Ref<TweenColor>(TweenColor::Begin(go, d, c)); });
    DescribedClass<TweenAlpha>(L, "Engine")
        .staticFunction("Begin", [](GameObject* go, float d, float a) { return Ref<TweenAlpha>(TweenAlpha::Begin(go, d, a)); });
}

void OpenCodeTweens(LuaState& L) {
    // The setters return a copy of the reference, so calls can be chained, and each copy drives
    // the same tween. Kill returns nothing and ends a chain; without its flag the end value is not
    // applied, the completion does not run, and isComplete stays false. OnComplete holds one
    // function, so a second call replaces the first and nil removes it.
    Class<TweenRef>(L, "Engine", "Tween")
        .method("SetEase", [](TweenRef& r, Ease e) { r.t->SetEase(e); return r; })
        .method("SetDelay", [](TweenRef& r, float s) { r.t->SetDelay(s); return r; })
        .method("OnComplete", [](TweenRef& r, LuaFunction f) { r.t->OnComplete(Action(f)); return r; })
        .method("Kill", [](TweenRef& r, std::optional<bool> complete) { r.t->Kill(complete.value_or(false)); })
        .property("isActive", [](const TweenRef& r) { return r.t->IsActive(); })
        .property("isComplete", [](const TweenRef& r) { return r.t->IsComplete(); });
    // Each function wraps the new handle in a TweenRef. A tween is first stepped in the frame
    // after it was made, so an ease, delay or completion chained onto the call is in place before
    // it moves. Kill and KillAll return how many tweens they stopped.
    Class<TweensTag>(L, "Engine", "Tweens")
        .staticFunction("MoveTo", [](Transform* t, Vector3 e, float d) { return TweenRef{Tweens::MoveTo(t, e, d)}; })
        .staticFunction("LocalMoveTo", [](Transform* t, Vector3 e, float d) { return TweenRef{Tweens::LocalMoveTo(t, e, d)}; })
        .staticFunction("MoveXTo", [](Transform* t, float x, float d) { return TweenRef{Tweens::MoveXTo(t, x, d)}; })
        .staticFunction("ScaleTo", [](Transform* t, Vector3 e, float d) { return TweenRef{Tweens::ScaleTo(t, e, d)}; })
        .staticFunction("AlphaTo", [](UIRect* r, float a, float d) { return TweenRef{Tweens::AlphaTo(r, a, d)}; })
        .staticFunction("ShakePosition",
                        [](Transform* t, float d, Vector3 s, std::optional<int> vibrato, std::optional<float> randomness) {
                            // The fallbacks repeat the defaults declared in tween.h, so both
                            // places must change together. Snapping and fade-out are not offered
                            // to scripts and keep their C++ defaults: no rounding, and a shake
                            // that shrinks towards its end.
                            return TweenRef{Tweens::ShakePosition(t, d, s, vibrato.value_or(10), randomness.value_or(90))};
                        })
        .staticFunction("Kill", [](Object* o, std::optional<bool> complete) { return Tweens::Kill(o, complete.value_or(false)); })
        .staticFunction("KillAll", [](std::optional<bool> complete) { return Tweens::KillAll(complete.value_or(false)); });
}

}  // namespace

// The one function here visible outside this file. Nothing registers itself, so a new group of
// exports reaches scripts only once it is called from here.
void open_engine_ui(LuaState& L) {
    OpenEnums(L);
    OpenWidgets(L);
    OpenPanelsAndRoot(L);
    OpenEvents(L);
    OpenTweeners(L);
    OpenCodeTweens(L);
}

}  // namespace quendra
