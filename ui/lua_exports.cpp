// Script exports and template registration of the UI widgets folder. Script functions handed to
// the chat widgets are kept by the component they are given to and released with it (or when the
// next one replaces them).
#include "ui/exports.h"

#include <map>
#include <stdexcept>
#include <vector>
#include <string>

#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/lua/binding.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_panel.h"
#include "ui/camera_blur.h"
#include "ui/chat_components.h"
#include "ui/gray_ui_controller.h"
#include "ui/panel_blur.h"
#include "ui/shield_text_tool.h"
#include "ui/ui_camera_panel_contorl.h"
#include "ui/widget_components.h"

namespace quendra {
namespace {

// Makes the widgets of this folder reachable from scripts and registers component types for
// templates. open_ui() binds the grey, blur and word-filter classes itself and calls one Open
// function per widget group for the rest. Most bindings follow two patterns: scene objects are
// returned as Ref handles instead of raw pointers, and a script function is wrapped in a
// std::function that the component stores. A null script function becomes an empty std::function,
// so the widgets can test whether a callback is set.
void OpenChat(LuaState& L) {
    Enum(L, "Quendra", "ChatType")
        .value("None", ChatType::None)
        .value("Text", ChatType::Text)
        .value("face", ChatType::face)
        .value("Pos", ChatType::Pos);
    Class<ChatLabelType>(L, "Quendra", "ChatLabelType")
        .constructor<>()
        .field("info", &ChatLabelType::info)
        .field("type", &ChatLabelType::type);
    DescribedClass<ChatLabel>(L, "Quendra")
        .method("InitChatLabel", [&L](ChatLabel& c, const std::string& value, LuaFunction func) {
            // Stays empty when the script passes no function, and InitChatLabel() receives it that
            // way.
            ChatLabel::PieceCallback cb;
            if (func) {
                // The vector goes over as a script-owned copy, so a script may keep it.
                LuaFunction vector2 = L.GetFunction("Engine.Vector2.New");
                // Both functions are captured by value, so they live as long as the callback does.
                // The constructor is looked up once per InitChatLabel call, not for every piece.
                cb = [func, vector2](int type, UILabel* label, Vector2 pos) {
                    LuaResult v = vector2.Call(pos.x, pos.y);
                    (void)func.Call(type, Ref<UILabel>(label), v[0]);
                };
            }
            return c.InitChatLabel(value, std::move(cb));
        });
    // Getter for the callback properties: reading one gives an empty value, so a script can set a
    // callback but not get it back.
    auto none = [](const ChatScrollView&) { return LuaValue(); };
    // Turns a script function into a callback. Null has to become an empty std::function:
    // MoveRelative() tests the callback before calling it, and a lambda around a null function
    // would pass that test.
    auto action = [](LuaFunction f) -> std::function<void()> {
        if (!f) return nullptr;
        // The function is held by value and whatever it returns is dropped.
        return [f] { (void)f.Call(); };
    };
    // The three item methods return a null pointer when the pool is empty, and it is wrapped in a
    // Ref like any other result. startLoop has no setter here, since the view maintains it itself.
    // The setters capture action by value because they outlive this function.
    DescribedClass<ChatScrollView>(L, "Quendra")
        .method("AddNewChat", [](ChatScrollView& s) { return Ref<GameObject>(s.AddNewChat()); })
        .method("AddHistChat", [](ChatScrollView& s) { return Ref<GameObject>(s.AddHistChat()); })
        .method("InitChat", [](ChatScrollView& s) { return Ref<GameObject>(s.InitChat()); })
        .method("ReSetChildren", &ChatScrollView::ReSetChildren)
        .method("MoveRelative", [](ChatScrollView& s, Vector3 relative) { s.MoveRelative(relative); })
        .method("SetNoFullPivot", &ChatScrollView::SetNoFullPivot)
        .method("SetFullPivot", &ChatScrollView::SetFullPivot)
        .method("CheckSetFullPivot", &ChatScrollView::CheckSetFullPivot)
        .property("startLoop", [](const ChatScrollView& s) { return s.startLoop; })
        .property("onMovetoTop", none, [action](ChatScrollView& s, LuaFunction f) { s.onMovetoTop = action(f); })
        .property("onMovetoBottom", none, [action](ChatScrollView& s, LuaFunction f) { s.onMovetoBottom = action(f); });
}

void OpenLayout(LuaState& L) {
    using P = UIBindWidth::PostionEnum;
    // Width and Height are read at each access, so scripts see the size taken by the anchor
    // enabled last, and 1136 x 640 before any has been. ChangeBind() recomputes the position from
    // Bind, while ChangePos() only applies the stored one.
    DescribedClass<UIBindWidth>(L, "Quendra")
        .field("lastBind", &UIBindWidth::lastBind)
        .field("lastPosition", &UIBindWidth::lastPosition)
        .staticProperty("Width", [] { return UIBindWidth::width; })
        .staticProperty("Height", [] { return UIBindWidth::height; })
        .method("ChangeBind", &UIBindWidth::ChangeBind)
        .method("ChangePos", &UIBindWidth::ChangePos);
    // The enum is registered under its class name, matching its nesting in C++. A kind added to
    // PostionEnum needs a line here before scripts can name it.
    Enum(L, "Quendra.UIBindWidth", "PostionEnum")
        .value("Center", P::Center)
        .value("LeftOn", P::LeftOn)
        .value("MidOn", P::MidOn)
        .value("RightOn", P::RightOn)
        .value("LeftMid", P::LeftMid)
        .value("RightMid", P::RightMid)
        .value("LeftDown", P::LeftDown)
        .value("MidDown", P::MidDown)
        .value("RightDown", P::RightDown)
        .value("Other", P::Other);
    // The names are copied into strings because the array holds plain C string pointers. Here
    // width and height are constants, unlike the Width and Height of UIBindWidth, which follow the
    // visible area.
    DescribedClass<UIAdptive>(L, "Quendra")
        .method("AdaptiveUI", &UIAdptive::AdaptiveUI)
        .staticProperty("names", [] { return std::vector<std::string>(UIAdptive::names.begin(), UIAdptive::names.end()); })
        .staticProperty("width", [] { return UIAdptive::width; })
        .staticProperty("height", [] { return UIAdptive::height; });
    // Scripts must call Init before CalculateHeight: without it the item list is empty, and the
    // background gets only padding and the initial height.
    DescribedClass<SelfAdaptionHeight>(L, "Quendra")
        .method("Init", &SelfAdaptionHeight::Init)
        .method("CalculateHeight", &SelfAdaptionHeight::CalculateHeight);
    DescribedClass<ReSetUILabel>(L, "Quendra").method("SetUILabel", &ReSetUILabel::SetUILabel);
    // init ends with a stretch of its own, so StrethSprite is needed only when the rows or the
    // label change afterwards.
    DescribedClass<SpriteStreth>(L, "Quendra")
        .method("init", &SpriteStreth::init)
        .method("StrethSprite", &SpriteStreth::StrethSprite);
    // No methods are added, because the icon does its work in Awake() and Start().
    DescribedClass<MakeIconCiecle>(L, "Quendra");
    // The clock functions appear as properties, and each read calls the function again, so the
    // value is current.
    Class<RealTime>(L, "Quendra", "RealTime")
        .staticProperty("time", [] { return RealTime::time(); })
        .staticProperty("deltaTime", [] { return RealTime::deltaTime(); });
}

void OpenPaging(LuaState& L) {
    DescribedClass<SlidingTable>(L, "Quendra")
        .method("ResetSliding", &SlidingTable::ResetSliding)
        .method("SlidingClick", &SlidingTable::SlidingClick)
        .property("onSlidingEnd", [](const SlidingTable&) { return LuaValue(); },
                  [](SlidingTable& t, LuaFunction f) {
                      // Assigning null clears the callback, and assigning another function
                      // replaces it, which releases the one held before.
                      t.onSlidingEnd = f ? std::function<void()>([f] { (void)f.Call(); }) : nullptr;
                  });
}

// The same conversion as action in OpenChat, shared by the recycling lists and the roller.
std::function<void()> Callback(LuaFunction f) {
    if (!f) return nullptr;
    return [f] { (void)f.Call(); };
}

// Turns raw pointers into handles one by one and in the same order; an empty vector gives an empty
// result.
std::vector<Ref<Transform>> Refs(const std::vector<Transform*>& v) { return {v.begin(), v.end()}; }

// Binds two lists with similar callbacks but different item calls: FRScrollView returns its
// children from ReSetChildren as handles, while RankScrollView takes its items from the script
// through ResetList.
void OpenRecyclingLists(LuaState& L) {
    DescribedClass<FRScrollView>(L, "Quendra")
        .method("MoveRelative", [](FRScrollView& s, Vector3 relative) { s.MoveRelative(relative); })
        .method("InitChat", [](FRScrollView& s) { return Ref<Transform>(s.InitChat()); })
        .method("AddNewChat", [](FRScrollView& s) { return Ref<Transform>(s.AddNewChat()); })
        .method("AddHistChat", [](FRScrollView& s) { return Ref<Transform>(s.AddHistChat()); })
        .method("ReSetChildren", [](FRScrollView& s) { return Refs(s.ReSetChildren()); })
        .method("SetNoFullPivot", &FRScrollView::SetNoFullPivot)
        .method("SetFullPivot", &FRScrollView::SetFullPivot)
        .property("onMovetoTop", [](const FRScrollView&) { return LuaValue(); },
                  [](FRScrollView& s, LuaFunction f) { s.onMovetoTop = Callback(f); })
        .property("onMovetoBottom", [](const FRScrollView&) { return LuaValue(); },
                  [](FRScrollView& s, LuaFunction f) { s.onMovetoBottom = Callback(f); });
    DescribedClass<RankScrollView>(L, "Quendra")
        .method("ResetList", [](RankScrollView& s, LuaTable objTable) {
            // Items are gathered in full before the view is touched. If the second of three
            // elements names no object, the exception leaves before ResetList() runs, and the view
            // keeps what it had.
            std::vector<Transform*> items;
            // A null table counts as an empty one, so the view is then reset with no items.
            if (!objTable.IsNull())
                for (const LuaValue& v : objTable.ToArray()) {
                    GameObject* go = v.AsObject<GameObject>().Get();
                    // Thrown for an element whose handle yields no object, which would otherwise
                    // be dereferenced on the next line.
                    if (!go) throw std::invalid_argument("ResetList: every element must be a scene object");
                    items.push_back(go->transform());
                }
            s.ResetList(items);
        })
        .method("MoveRelative", [](RankScrollView& s, Vector3 relative) { s.MoveRelative(relative); })
        .method("AddNewItem", [](RankScrollView& s) { return Ref<Transform>(s.AddNewItem()); })
        .method("AddHistItem", [](RankScrollView& s) { return Ref<Transform>(s.AddHistItem()); })
        .method("ReSetChildren", &RankScrollView::ReSetChildren)
        .property("list", [](const RankScrollView& s) { return s.list; })
        .property("onMovetoTop", [](const RankScrollView&) { return LuaValue(); },
                  [](RankScrollView& s, LuaFunction f) { s.onMovetoTop = Callback(f); })
        .property("onMovetoBottom", [](const RankScrollView&) { return LuaValue(); },
                  [](RankScrollView& s, LuaFunction f) { s.onMovetoBottom = Callback(f); })
        .property("onMovetoUpdate", [](const RankScrollView&) { return LuaValue(); },
                  [](RankScrollView& s, LuaFunction f) { s.onMovetoUpdate = Callback(f); });
}

// Binds the roller's enums before the classes. Each enum value is listed by hand, so a new one
// stays unknown to scripts until it is added here.
void OpenRoller(LuaState& L) {
    Enum(L, "Quendra", "ScrollViewRollerEnum")
        .value("Left", ScrollViewRollerEnum::Left)
        .value("Right", ScrollViewRollerEnum::Right)
        .value("Up", ScrollViewRollerEnum::Up)
        .value("Bottom", ScrollViewRollerEnum::Bottom);
    Enum(L, "Quendra", "ScrollViewRoundEnum")
        .value("Left", ScrollViewRoundEnum::Left)
        .value("Right", ScrollViewRoundEnum::Right)
        .value("Up", ScrollViewRoundEnum::Up)
        .value("Bottom", ScrollViewRoundEnum::Bottom);
    Enum(L, "Quendra", "RollerItemState")
        .value("None", RollerItemState::None)
        .value("HouseDragEnd", RollerItemState::HouseDragEnd)
        .value("HouseDragStart", RollerItemState::HouseDragStart);
    // These two classes get no methods here; the calls a script makes are on the item classes
    // below.
    DescribedClass<ScrollViewRoller>(L, "Quendra");
    DescribedClass<ScrollViewRound>(L, "Quendra");
    DescribedClass<ScrollViewRollerItem>(L, "Quendra")
        .method("init",
                [](ScrollViewRollerItem& item, LuaFunction func1, LuaFunction func2, int subX, int subY) {
                    // Either callback may be left out: a null script function leaves the
                    // std::function empty, and init() receives it like that.
                    std::function<void(int)> change;
                    if (func1) change = [func1](int depth) { (void)func1.Call(depth); };
                    std::function<void(GameObject*)> drag;
                    // The object goes to the script as a handle, as with the return values of the
                    // lists.
                    if (func2) drag = [func2](GameObject* go) { (void)func2.Call(Ref<GameObject>(go)); };
                    item.init(std::move(change), std::move(drag), subX, subY);
                })
        .method("ChangeDepth", &ScrollViewRollerItem::ChangeDepth);
    // All three functions are optional, since Callback() turns null into an empty callback.
    DescribedClass<RollerItemInstance>(L, "Quendra")
        .method("init", [](RollerItemInstance& r, LuaFunction func1, LuaFunction func2, LuaFunction func3) {
            r.init(Callback(func1), Callback(func2), Callback(func3));
        });
}

}  // namespace

// Separate from open_ui(): this makes the types known to templates, while open_ui() makes them
// known to scripts. A new component that both should reach needs an entry in each.
void RegisterUIWidgetComponents() {
    RegisterWidgetComponents();
    ComponentRegistry::Register<GrayUIController>();
    ComponentRegistry::Register<UICameraPanelContorl>();
    ComponentRegistry::Register<CameraTool::PanelBlur>();
    // The same four fields are bound again in open_ui(), so renaming or adding one means changing
    // both lists.
    ComponentRegistry::Register<CameraBlur>()
        .field("ShaderName", &CameraBlur::ShaderName)
        .field("DownSampleNum", &CameraBlur::DownSampleNum)
        .field("BlurSpreadSize", &CameraBlur::BlurSpreadSize)
        .field("BlurIterations", &CameraBlur::BlurIterations);
}

void open_ui(LuaState& L) {
    using Gray = GrayUIController;
    using ShaderTable = std::map<Ref<UITexture>, std::string, RefOrder>;
    // Assigning Gray goes through SetGray() and swaps the visuals, while writing mGray or
    // targetGray changes only the flag. After a script sets mGray to true by hand, SetGray(true)
    // returns early and nothing turns grey. SetGray is wrapped in lambdas because the name is
    // overloaded, so its plain address would be ambiguous. The table getters return copies; only
    // mShaderTable can be assigned back, and that replaces the whole table shared by all
    // controllers.
    ObjectClass<Gray, Component>(L, "Quendra", "GrayUIController")
        .property("Gray", [](const Gray& g) { return g.Gray(); }, [](Gray& g, bool gray) { g.SetGray(gray); })
        .field("mGray", &Gray::mGray)
        .field("targetGray", &Gray::targetGray)
        .staticFunction("GetGrayController", [](GameObject* obj) { return Ref<Gray>(Gray::GetGrayController(obj)); })
        .staticFunction("SetGray", [](GameObject* obj, bool gray) { Gray::SetGray(obj, gray); })
        .staticFunction("ChangeObjectsToGray", [](GameObject* obj, bool gray) { Gray::ChangeObjectsToGray(obj, gray); })
        .staticFunction("ChangeUITextureToGary", [](UITexture* t, bool toGray) { Gray::ChangeUITextureToGary(t, toGray); })
        .staticProperty("mShaderTable", [] { return Gray::mShaderTable; },
                        [](const ShaderTable& table) { Gray::mShaderTable = table; })
        .staticProperty("mGrayAtlasDic", [] { return Gray::mGrayAtlasDic; })
        .staticProperty("mNormalAtasDic", [] { return Gray::mNormalAtasDic; })
        .staticProperty("Index", [] { return Gray::Index; });
    // Instance is read at each access, so a script sees the current controller and not the one
    // present when the bindings were made.
    ObjectClass<UICameraPanelContorl, Component>(L, "Quendra", "UICameraPanelContorl")
        .staticProperty("Instance", [] { return UICameraPanelContorl::CameraPanelContorl; })
        .field("isHasBlur", &UICameraPanelContorl::isHasBlur)
        .method("AddBlur", [](UICameraPanelContorl& c, UIPanel* panel) { return c.AddBlur(panel); })
        .method("RemoveBlur", [](UICameraPanelContorl& c, UIPanel* panel) { c.RemoveBlur(panel); });
    ObjectClass<CameraTool::PanelBlur, Component>(L, "CameraTool", "PanelBlur")
        .field("isHasSuccess", &CameraTool::PanelBlur::isHasSuccess);
    // The first four are fields of one component. The ChangeValue properties are static, so
    // setting one through the class affects the value shared by all instances.
    ObjectClass<CameraBlur, Component>(L, "Quendra", "CameraBlur")
        .field("ShaderName", &CameraBlur::ShaderName)
        .field("DownSampleNum", &CameraBlur::DownSampleNum)
        .field("BlurSpreadSize", &CameraBlur::BlurSpreadSize)
        .field("BlurIterations", &CameraBlur::BlurIterations)
        .staticProperty("ChangeValue", [] { return CameraBlur::ChangeValue; }, [](int v) { CameraBlur::ChangeValue = v; })
        .staticProperty("ChangeValue2", [] { return CameraBlur::ChangeValue2; },
                        [](float v) { CameraBlur::ChangeValue2 = v; })
        .staticProperty("ChangeValue3", [] { return CameraBlur::ChangeValue3; },
                        [](int v) { CameraBlur::ChangeValue3 = v; });
    // Everything here is static, so scripts call the filter on the class and need no instance.
    // regChina is handed over as a string copy and cannot be assigned.
    Class<ShieldTextTool>(L, "Quendra", "ShieldTextTool")
        .staticProperty("regChina", [] { return std::string(ShieldTextTool::regChina); })
        .staticFunction("AddShieldText", &ShieldTextTool::AddShieldText)
        .staticFunction("IsHasShield", &ShieldTextTool::IsHasShield)
        .staticFunction("IsHasShieldAndChange", &ShieldTextTool::IsHasShieldAndChange)
        .staticFunction("isillegal", &ShieldTextTool::isillegal);
    // The group functions are local to this file and run only from here, so a new group has to be
    // added to this list to reach scripts.
    OpenChat(L);
    OpenLayout(L);
    OpenPaging(L);
    OpenRecyclingLists(L);
    OpenRoller(L);
}

}  // namespace quendra
