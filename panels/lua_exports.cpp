// Script exports of the panels: PanelManager, LuaBehaviour, UIAnimatorCallLua, EffectToOnClick,
// GUtil, and the rest of Util.
#include "panels/exports.h"

#include <lua.hpp>

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>

#include "audio/sound_msg.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/lua/binding.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_scroll_view.h"
#include "engine/ui/ui_tweener.h"
#include "framework/util.h"
#include "panels/g_util.h"
#include "panels/lua_behaviour.h"
#include "panels/panel_manager.h"
#include "panels/script_util.h"
#include "panels/ui_animator_call_lua.h"
#include "scripting/util_class.h"

namespace quendra {
namespace {

using Str = const std::string&;
using GO = GameObject*;
using Fn = LuaFunction;

// Binds the panel classes and their helper functions for the scripts under "Quendra". open_panels
// runs four openers, and each chains methods, properties or static functions onto class objects. A
// C++ function that already suits the scripts is bound directly; elsewhere a small lambda adapts
// it, by wrapping object pointers in Ref, filling in omitted arguments, or turning a false or null
// result into an exception that carries a readable message. GUtilTag is an empty type that serves
// only as the class parameter for the static GUtil functions.
struct GUtilTag {};

// Registration refusals reach the script as errors; the first registration stays.
void Check(bool ok, GameObject* go) {
    // go can be dereferenced here: the registrations answer true for an absent widget, so false
    // means a real widget whose name is already taken.
    if (!ok) throw std::runtime_error("the widget " + go->name() + " already has a handler");
}

// Turns the script's camera argument into a reference, so that both ScreenPointToRay forms refuse
// a missing camera with an error before GUtil uses it.
const UICamera& Camera(const UICamera* cam) {
    if (!cam) throw std::runtime_error("ScreenPointToRay: no camera");
    return *cam;
}

// The toolkit callback of EventCallBack: the function, called with no arguments.
int CallUpvalue(lua_State* L) {
    // The function to call is the closure's first upvalue, put there by EventCallBack below.
    // Arguments passed by the caller stay unread beneath it on the stack.
    lua_pushvalue(L, lua_upvalueindex(1));
    // Zero results are kept, so whatever the function returns is dropped. lua_call is unprotected:
    // an error in the function propagates to whoever fired the callback.
    lua_call(L, 0, 0);
    return 0;
}

void OpenBehaviour(LuaState& L) {
    // These names serve the AddClick form that takes a sound and an effect; the form with a single
    // extra argument takes a plain whole number instead.
    Enum(L, "Quendra", "EffectToOnClick")
        .value("None", EffectToOnClick::None)
        .value("Pass", EffectToOnClick::Pass)
        .value("Refuse", EffectToOnClick::Refuse);
    // AddClick is bound three times, told apart by what follows the function: nothing, a whole
    // number, or a sound and an effect. Each Add method of this class passes its result to Check,
    // so a second handler for one widget name raises an error instead of returning an easily
    // missed false. StepGuidState is static: one flag for all behaviours, so a script that sets it
    // changes how clicks are treated on every panel.
    ObjectClass<LuaBehaviour, Component>(L, "Quendra", "LuaBehaviour")
        .method("OnInit", &LuaBehaviour::OnInit)
        .method("AddClick", [](LuaBehaviour& b, GO go, Fn f) { Check(b.AddClick(go, std::move(f)), go); })
        .method("AddClick", [](LuaBehaviour& b, GO go, Fn f, int type) { Check(b.AddClick(go, std::move(f), type), go); })
        .method("AddClick",
                [](LuaBehaviour& b, GO go, Fn f, EnButtonAudioType sound, EffectToOnClick click) {
                    // The function is moved into the registration, while go is a plain pointer and
                    // stays usable for the error message.
                    Check(b.AddClick(go, std::move(f), sound, click), go);
                })
        .method("AddPress", [](LuaBehaviour& b, GO go, Fn f) { Check(b.AddPress(go, std::move(f)), go); })
        .method("AddDragStart", [](LuaBehaviour& b, GO go, Fn f) { Check(b.AddDragStart(go, std::move(f)), go); })
        .method("AddDragEnd", [](LuaBehaviour& b, GO go, Fn f) { Check(b.AddDragEnd(go, std::move(f)), go); })
        .method("RemoveClick", &LuaBehaviour::RemoveClick)
        .method("ClearClick", &LuaBehaviour::ClearClick)
        .method("AddSliderValueChange",
                [](LuaBehaviour& b, GO go, Fn f) { Check(b.AddSliderValueChange(go, std::move(f)), go); })
        .method("RemoveSliderValueChange", &LuaBehaviour::RemoveSliderValueChange)
        .method("EventCallBack",
                [](LuaBehaviour&, lua_State* state, Fn f) -> lua_detail::Pushed {
                    // An absent function gives nil rather than a closure, which could only fail
                    // later, when the toolkit calls it.
                    if (f.IsNull()) {
                        lua_pushnil(state);
                    } else {
                        // Push leaves the function on top of the stack, and lua_pushcclosure pops
                        // it again as upvalue 1. One value remains, the closure, and that is the
                        // result.
                        f.Push(state);
                        lua_pushcclosure(state, &CallUpvalue, 1);
                    }
                    // The result already lies on the stack, so the returned Pushed carries no
                    // value itself.
                    return {};
                })
        .method("ClearTweenCallBack",
                [](LuaBehaviour&, UITweener* tweener) {
                    if (tweener) tweener->ClearOnFinished();
                })
        .staticProperty("StepGuidState", [] { return LuaBehaviour::stepGuidState; },
                        [](bool v) { LuaBehaviour::stepGuidState = v; });
    ObjectClass<UIAnimatorCallLua, Component>(L, "Quendra", "UIAnimatorCallLua")
        .property("LuaName", [](const UIAnimatorCallLua& a) { return a.LuaName; },
                  [](UIAnimatorCallLua& a, Str name) { a.LuaName = name; })
        .method("AddAnimatorEvent", &UIAnimatorCallLua::AddAnimatorEvent)
        .method("Event", &UIAnimatorCallLua::Event);
}

void OpenPanelManager(LuaState& L) {
    using PM = PanelManager;
    // Parent and GetParentTransform give the same UI root. The creation calls may leave out their
    // function: it then becomes an empty LuaFunction, which the creation routine skips. They
    // return nothing, because the panel is only made at a later end of frame; a script that needs
    // the object receives it as the argument of that function.
    ObjectClass<PM, Component>(L, "Quendra", "PanelManager")
        .property("Parent", [](PM& m) { return Ref<Transform>(m.Parent()); })
        .method("GetParentTransform", [](PM& m) { return Ref<Transform>(m.Parent()); })
        .property("OpenCnt", &PM::OpenCnt)
        .method("CreatePanel", [](PM& m, Str name, std::optional<Fn> f) { m.CreatePanel(name, f.value_or(Fn())); })
        .method("CreatePanelWithPath",
                [](PM& m, Str path, Str name, std::optional<Fn> f) { m.CreatePanelWithPath(path, name, f.value_or(Fn())); })
        .method("ClosePanel", &PM::ClosePanel)
        .method("GreateUiElement",
                [](PM& m, Str ab, Str res, GO root, std::optional<std::string> panel) {
                    // The manager answers null for a missing root as well as for a missing
                    // template, so the root is tested first to give the script the right message.
                    if (!root) throw std::runtime_error("GreateUiElement: no root object for " + res);
                    GameObject* go = m.GreateUiElement(ab, res, root, panel.value_or(""));
                    // Null also comes back when there is no resource manager or the copy fails, so
                    // this message covers those cases too.
                    if (!go) throw std::runtime_error("GreateUiElement: no UI element " + res + " in " + ab);
                    return Ref<GameObject>(go);
                })
        .method("Cancellation", &PM::Cancellation)
        .method("WillResetGame", &PM::WillResetGame)
        .method("ReturnHomePage", &PM::ReturnHomePage);
}

void OpenGUtil(LuaState& L) {
    using I64 = int64_t;
    // The Vector3 form of ScreenPointToRay drops z, so (100, 50, 7) and (100, 50) give the same
    // ray. Debug accepts one value and does nothing with it.
    Class<GUtilTag>(L, "Quendra", "GUtil")
        .staticFunction("ConvertTimeToStr", [](I64 t, Str format) { return GUtil::ConvertTimeToStr(t, format); })
        .staticFunction("GetTodayTime", &GUtil::GetTodayTime)
        .staticFunction("GetNowTime", &GUtil::GetNowTime)
        .staticFunction("ConvertToWeek", &GUtil::ConvertToWeek)
        .staticFunction("ConvertToday", &GUtil::ConvertToday)
        .staticFunction("GetTimeTick", &GUtil::GetTimeTick)
        .staticFunction("GetSubTimeTick", &GUtil::GetSubTimeTick)
        .staticFunction("ConvertTime", &GUtil::ConvertTime)
        .staticFunction("GetSubDayToTime", &GUtil::GetSubDayToTime)
        .staticFunction("CheckHD", &GUtil::CheckHD)
        .staticFunction("SetResourceHD", &GUtil::SetResourceHD)
        .staticFunction("GetResourceHD", &GUtil::GetResourceHD)
        .staticFunction("SetUIScrollViewDrag", &GUtil::SetUIScrollViewDrag)
        .staticFunction("BindLuaFunction2EventDelegate",
                        [](Component* owner, Fn f) { return GUtil::BindLuaFunction2EventDelegate(owner, std::move(f)); })
        .staticFunction("NetWorkIsShow", &GUtil::NetWorkIsShow)
        .staticFunction("IsContainChinese", [](Str text) { return GUtil::IsContainChinese(text); })
        .staticFunction("AnalysisCDN", &GUtil::AnalysisCDN)
        .staticFunction("ScreenPointToRay",
                        [](const UICamera* cam, Vector2 p) { return GUtil::ScreenPointToRay(Camera(cam), p); })
        .staticFunction("ScreenPointToRay",
                        [](const UICamera* cam, Vector3 p) { return GUtil::ScreenPointToRay(Camera(cam), {p.x, p.y}); })
        .staticFunction("Debug", [](LuaValue) {})
        .staticProperty("VisibleWidth", &GUtil::VisibleWidth)
        .staticProperty("VisibleHeight", &GUtil::VisibleHeight);
}

void OpenUtil(LuaState& L) {
    // Random is one script function over two C++ overloads, so its lambda takes doubles and picks
    // the overload from the values themselves.
    Class<UtilTag>(L, "Quendra", "Util")
        .staticFunction("Int", [](LuaValue o) { return Util::Int(o); })
        .staticFunction("Float", [](LuaValue o) { return Util::Float(o); })
        .staticFunction("Long", [](LuaValue o) { return Util::Long(o); })
        // Whole numbers take the integer form (max exclusive), others the float form (both inclusive).
        .staticFunction("Random",
                        [](double min, double max) -> LuaValue {
                            // A whole number must also fit an int, or the cast below would be
                            // undefined: 3000000000 has no fraction but still takes the float
                            // form. NaN fails the equality and goes there too.
                            auto whole = [](double v) { return std::nearbyint(v) == v && v >= -2147483648.0 && v <= 2147483647.0; };
                            // Both bounds must be whole. Random(1, 4) gives 1, 2 or 3, while
                            // Random(1, 4.5) gives a fraction from 1 to 4.5. Random(0, 1)
                            // therefore gives 0 each time.
                            if (whole(min) && whole(max))
                                return LuaValue(Util::Random(static_cast<int>(min), static_cast<int>(max)));
                            return LuaValue(Util::Random(static_cast<float>(min), static_cast<float>(max)));
                        })
        .staticFunction("Uid", [](Str uid) { return Util::Uid(uid); })
        .staticFunction("GetTime", &Util::GetTime)
        .staticFunction("Child", [](const GameObject* go, Str path) { return Ref<GameObject>(Util::Child(go, path)); })
        .staticFunction("Child", [](const Transform* t, Str path) { return Ref<GameObject>(Util::Child(t, path)); })
        .staticFunction("Peer", [](const GameObject* go, Str path) { return Ref<GameObject>(Util::Peer(go, path)); })
        .staticFunction("md5", [](Str source) { return Util::md5(source); })
        .staticFunction("ClearChild", &Util::ClearChild)
        .staticFunction("AddClick", [](GO go, Fn f) { Util::AddClick(go, std::move(f)); })
        .staticFunction("Log", [](Str s) { Log::Info(s); })
        .staticFunction("LogWarning", [](Str s) { Log::Warning(s); })
        .staticFunction("LogError", [](Str s) { Log::Error(s); })
        .staticFunction("AddComponent",
                        [](GO go, Str assembly, Str name) { return Ref<Component>(Util::AddComponent(go, assembly, name)); })
        .staticFunction("LoadPrefab", [](Str name) { return Ref<GameObject>(Util::LoadPrefab(name)); })
        .staticFunction("CheckEnvironment", [] { return true; })
        .staticFunction("StringAppend", [](Str a, Str b) { return a + b; });
}

}  // namespace

// The entry point, and the one function here visible outside this source file; the openers sit in
// the unnamed namespace.
void open_panels(LuaState& L) {
    OpenBehaviour(L);
    OpenPanelManager(L);
    OpenGUtil(L);
    OpenUtil(L);
}

}  // namespace quendra
