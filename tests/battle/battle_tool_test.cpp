// The battle debug panel driven as a developer drives it: injected clicks and typing reach the
// battle scripts and the effect manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_tool.h"
#include "characters/effect_manager.h"
#include "engine/core/component_registry.h"
#include "engine/core/input.h"
#include "engine/core/keyboard_input.h"
#include "engine/core/log.h"
#include "engine/core/object_template.h"
#include "engine/core/pointer_input.h"
#include "engine/core/transform.h"
#include "engine/debug_gui/debug_gui.h"
#include "engine/exports.h"
#include "engine/lua/lua_state.h"
#include "engine/render/graphics.h"
#include "framework/facade.h"
#include "framework/framework_components.h"
#include "framework/shell_context.h"
#include "scripting/lua_manager.h"
#include "scripting/scripting_setup.h"
#include "support/engine_fixture.h"
#include "support/golden.h"

namespace quendra::test {
namespace {

// The battle scripts' side: each call noted as one line.
constexpr const char* kBattleScripts = R"(
calls = {}
local function list(t)
  local s = {}
  for i, v in ipairs(t) do s[i] = tostring(v) end
  return "{" .. table.concat(s, ",") .. "}"
end
BattleTool = {}
function BattleTool.InitActor(l, r)
  calls[#calls + 1] = string.format("InitActor %g,%g,%g %g,%g,%g", l.x, l.y, l.z, r.x, r.y, r.z)
end
function BattleTool.Fight(action, attacker, defenders, skill)
  calls[#calls + 1] = string.format("Fight %d %d %s %d", action, attacker, list(defenders), skill)
end
function BattleTool.FightListyan(actions, attacker, defenders, skill)
  calls[#calls + 1] = string.format("FightListyan %s %d %s %d", list(actions), attacker, list(defenders), skill)
end
)";

// Fixture for the panel tests. Most tests follow one path: Click and Type inject input, Frames
// lets the panel read it, the panel calls the global Lua table BattleTool, and Calls() returns
// what arrived there as text lines.
class BattleToolTest : public EngineTest {
public:
    using EngineTest::Frames;

protected:
    // The order matters in places: component types are registered before objects use them, and the
    // scripts and the actor exist before the panel, whose start already calls into Lua. A failed
    // ASSERT leaves only this method, so `actor` and `tool` may still be null then.
    void SetUp() override {
        EngineTest::SetUp();
        ShellContext::Reset();
        AppFacade::Reset();
        // The panel's window spans x 0 to 400 and y 15 to 165, so this small screen leaves a strip
        // 80 pixels wide at the right, used by ClickAway and by the drawing test.
        Screen::SetResolution(480, 270);
        ResetInput();
        RegisterFrameworkComponents();
        RegisterScriptingComponents();
        RegisterBattleToolComponent();
        LuaManager::SetExports(&open_engine);
        // The two effects a test can play: the first is played with the effect name field
        // untouched, the second once "other" has been typed.
        WriteFile(app / "Effect/Prefab/suanxingshenli_shifa.json", R"({"name": "shifa"})");
        WriteFile(app / "Effect/Prefab/other.json", R"({"name": "other"})");
        ASSERT_TRUE(BuiltinResources::Mount(app.str()));
        GameObject::Create("GameManager");
        lua = AppFacade::Instance().AddManager<LuaManager>("LuaScriptMgr");
        LuaManager::isStart = true;
        // Defines BattleTool.InitActor before the panel exists, as the panel calls it on its first
        // frame.
        auto r = lua->lua()->DoString(kBattleScripts);
        ASSERT_TRUE(r) << r.error;
        GameObject::Create("Effects")->AddComponent<EffectManager>();
        actor = GameObject::Create(BattleTool::kRoleName);
        tool = GameObject::Create("Tool")->AddComponent<BattleTool>();
        // Runs the panel's start. Its InitActor call is then moved into `startCalls`, so the tests
        // begin with an empty record.
        Frames(1);
        startCalls = Calls();
    }
    // The facade, the exports, the input and the screen are static state that outlives the
    // fixture, so each is put back here, before the base class finishes.
    void TearDown() override {
        AppFacade::Reset();
        LuaManager::isStart = false;
        LuaManager::SetExports(nullptr);
        ShellContext::Reset();
        ResetInput();
        Graphics::Reset();
        Screen::SetResolution(1920, 1080);
        EngineTest::TearDown();
    }
    // Clears the injected input together with the debug GUI's own state, so no held key, pointer
    // press or active field carries over.
    static void ResetInput() {
        DebugGui::Reset();
        Input::Reset();
        PointerInput::Reset();
        KeyboardInput::Reset();
    }

public:
    // What the scripts were called with since the last look.
    std::vector<std::string> Calls() {
        std::vector<std::string> out;
        for (const LuaValue& v : lua->lua()->GetGlobal("calls").AsTable().ToArray()) out.push_back(v.ToString());
        // The scripts look up the global `calls` each time they append, so a new table is picked
        // up by the next call and earlier lines are not reported twice.
        EXPECT_TRUE(lua->lua()->DoString("calls = {}"));
        return out;
    }
    // Finds the item where it was last drawn, so the window must have been drawn with it
    // beforehand. Press and release get a frame each, so that the panel sees both. A missing item
    // fails the test but returns only from Click; the caller goes on.
    void Click(const std::string& item) {
        auto p = DebugGui::ItemPoint(item);
        ASSERT_TRUE(p) << item << " was not drawn";
        PointerInput::PressPointer(*p);
        Frames(1);
        PointerInput::ReleasePointer(*p);
        Frames(1);
    }
    // Clicks a field, selects what it holds and types `text` over it; the field stays active.
    void Type(const std::string& field, const std::string& text) {
        Click(field);
        // Both keys are down during the same frame, which makes the pair a "select all"; they are
        // released only after that frame has run.
        KeyboardInput::PressKey("left ctrl");
        KeyboardInput::PressKey("a");
        Frames(1);
        KeyboardInput::ReleaseKey("a");
        KeyboardInput::ReleaseKey("left ctrl");
        // Typing nothing would leave the selected text in place, so an empty `text` is entered by
        // deleting the selection.
        if (text.empty()) {
            KeyboardInput::PressKey("backspace");
            KeyboardInput::ReleaseKey("backspace");
        } else {
            KeyboardInput::TypeText(text);
        }
        Frames(1);
    }
    // Leaves any field: a click on the window's empty corner.
    void ClickAway() {
        // x 470 is on the 480 wide screen but beyond the window's right edge at 400, so the press
        // hits no item.
        PointerInput::PressPointer({470, 10});
        Frames(1);
        PointerInput::ReleasePointer({470, 10});
        Frames(1);
    }

    TempDir app;
    std::vector<std::string> startCalls;  // what the panel's start called
    LuaManager* lua = nullptr;
    GameObject* actor = nullptr;
    BattleTool* tool = nullptr;
};

// Checks the default hero ids, left side first, then that each label and button of the battle
// window lies within its rectangle.
TEST_F(BattleToolTest, StartSetsUpTheActorsAndTheBattleWindow) {
    EXPECT_EQ(startCalls, std::vector<std::string>{"InitActor 1510,1507,1511 1509,1511,1511"});
    const auto window = DebugGui::ItemRect("战斗调试");
    ASSERT_TRUE(window);
    EXPECT_EQ(*window, (Rect{0, 15, 400, 150}));
    for (const char* item : {"1号位置", "2号位置", "3号位置", "4号位置", "5号位置", "6号位置", "ActionID", "SkillID",
                             "攻击者位置id", "防御者位置id", "表演队列", "更换角色", "开始战斗", "战斗队列", "调整特效"}) {
        SCOPED_TRACE(item);
        auto r = DebugGui::ItemRect(item);
        ASSERT_TRUE(r);
        EXPECT_GE(r->x, window->x);
        EXPECT_LE(r->x + r->width, window->x + window->width);
        EXPECT_LE(r->y + r->height, window->y + window->height) << "inside the window, where a click reaches it";
    }
}

// Changes one field per case and presses the button that uses it. The rest of the expected call
// shows the defaults: action 30150, attacker 4, defenders {2,0,0} and skill 1032003.
TEST_F(BattleToolTest, TypedValuesReachTheBattleScripts) {
    struct Case {
        const char* field;
        const char* typed;
        const char* button;
        const char* call;
    };
    // Field names with an index count from 0: 5 typed into "defendIds[1]" turns {2,0,0} into
    // {2,5,0}, and 1601 typed into "leftHeroIds[2]" replaces the third left id, 1511. Spaces
    // around the ids of a queue are dropped, and a single id is a valid queue.
    const Case cases[] = {
        {"actionID", "30200", "开始战斗", "Fight 30200 4 {2,0,0} 1032003"},
        {"skillId", "7", "开始战斗", "Fight 30150 4 {2,0,0} 7"},
        {"attackId", "1", "开始战斗", "Fight 30150 1 {2,0,0} 1032003"},
        {"defendIds[1]", "5", "开始战斗", "Fight 30150 4 {2,5,0} 1032003"},
        {"leftHeroIds[2]", "1601", "更换角色", "InitActor 1510,1507,1601 1509,1511,1511"},
        {"rightHeroIds[0]", "1700", "更换角色", "InitActor 1510,1507,1511 1700,1511,1511"},
        {"playStrList", "50051,50021", "战斗队列", "FightListyan {50051,50021} 4 {2,0,0} 1032003"},
        {"playStrList", " 7, 8 ,9", "战斗队列", "FightListyan {7,8,9} 4 {2,0,0} 1032003"},
        {"playStrList", "42", "战斗队列", "FightListyan {42} 4 {2,0,0} 1032003"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        // A fresh panel for each case, with its defaults.
        World::Get().DestroyImmediate(tool->gameObject());
        // The GUI and input state is static and survives the destroyed panel, so it is cleared
        // before the new one is drawn.
        ResetInput();
        tool = GameObject::Create("Tool")->AddComponent<BattleTool>();
        // Draws the new panel, so that its fields can be clicked, and runs its start, whose
        // InitActor call is thrown away next.
        Frames(1);
        (void)Calls();
        Type(c.field, c.typed);
        Click(c.button);
        EXPECT_EQ(Calls(), std::vector<std::string>{c.call});
    }
}

// One bad entry rejects the whole queue: "50051," ends in an empty entry, and "7,x" does not send
// the 7 alone.
TEST_F(BattleToolTest, AQueueThatIsNotAListOfIdsCallsNothing) {
    for (const char* typed : {"", "7,,8", "7,x", "50051,", "1.5"}) {
        SCOPED_TRACE(typed);
        Type("playStrList", typed);
        // The text field keeps what was typed as it is; the check for ids comes only with the
        // button.
        EXPECT_EQ(tool->playStrList, typed);
        LogCapture log;
        Click("战斗队列");
        EXPECT_TRUE(Calls().empty());
        EXPECT_TRUE(log.Contains(std::string("BattleTool: the queue \"") + typed + "\" is not a list of action ids"));
    }
}

// The field's text and the number behind it are separate: text that reads as a whole int moves the
// number at once, and other text leaves the last good value in place.
TEST_F(BattleToolTest, ANumericFieldThatDoesNotParseKeepsItsValue) {
    struct Case {
        const char* typed;
        int value;  // actionID while the field holds the text, and after leaving it
    };
    // The boundary cases are 2147483647, the largest int, which is taken, and 99999999999, which
    // does not fit and leaves 30150. Spaces around a number and a leading sign are accepted.
    const Case cases[] = {
        {"", 30150},          {"12a", 30150}, {"abc", 30150}, {"1.5", 30150}, {"99999999999", 30150},
        {"  77 ", 77},        {"+5", 5},      {"-3", -3},     {"2147483647", 2147483647},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Sets the start value again, so that a rejected text is seen to keep 30150 and not the
        // previous case's result.
        tool->actionID = 30150;
        Type("actionID", c.typed);
        EXPECT_EQ(tool->actionID, c.value) << "while editing";
        // Pressing the button also leaves the field, so the call shows the value that stays
        // afterwards.
        Click("开始战斗");
        EXPECT_EQ(Calls(), std::vector<std::string>{"Fight " + std::to_string(c.value) + " 4 {2,0,0} 1032003"});
    }
    // Typing on from a number: each pass that reads as one moves the value, the others leave it.
    tool->actionID = 30150;
    Type("actionID", "12");
    EXPECT_EQ(tool->actionID, 12);
    KeyboardInput::TypeText("a");
    Frames(1);
    EXPECT_EQ(tool->actionID, 12);
    // A key read as held in two frames in a row is one press: each tap gets a frame of its own.
    auto backspace = [this] {
        KeyboardInput::PressKey("backspace");
        KeyboardInput::ReleaseKey("backspace");
        Frames(2);
    };
    // The text goes from "12a" to "12", "1" and then empty, while the value goes 12, 1 and stays
    // 1. "-" alone still leaves 1, and "-4" gives -4.
    backspace();
    EXPECT_EQ(tool->actionID, 12);
    backspace();
    EXPECT_EQ(tool->actionID, 1);
    backspace();
    EXPECT_EQ(tool->actionID, 1);
    KeyboardInput::TypeText("-");
    Frames(1);
    EXPECT_EQ(tool->actionID, 1) << "\"-\" alone";
    KeyboardInput::TypeText("4");
    Frames(1);
    EXPECT_EQ(tool->actionID, -4);
}

// While a field is edited it shows the typed text; once left, it shows the number again. The stale
// "12a" must not come back when the field is clicked a second time.
TEST_F(BattleToolTest, FieldsShowTheirValuesWhenNotEdited) {
    Type("actionID", "12a");
    ClickAway();
    // Left with text that is no number, the field shows the value it kept; a value set from
    // elsewhere shows too.
    tool->skillId = 99;
    Frames(1);
    // A plain click, without the select-all of Type, so the 0 is added behind the shown "30150"
    // and gives 301500.
    Click("actionID");
    KeyboardInput::TypeText("0");
    Frames(1);
    EXPECT_EQ(tool->actionID, 301500) << "the field held \"30150\" again";
    Click("开始战斗");
    EXPECT_EQ(Calls(), std::vector<std::string>{"Fight 301500 4 {2,0,0} 99"});
}

// Each button only flips `isEffect`; the other window's items exist once a further frame has drawn
// them, hence the extra Frames(1) after each click.
TEST_F(BattleToolTest, TheButtonsSwitchBetweenTheTwoWindows) {
    Click("调整特效");
    EXPECT_TRUE(tool->isEffect);
    Frames(1);  // the window drawn with its new content
    ASSERT_TRUE(DebugGui::ItemRect("特效调整"));
    EXPECT_EQ(*DebugGui::ItemRect("特效调整"), (Rect{0, 15, 400, 150}));
    EXPECT_FALSE(DebugGui::ItemRect("战斗调试"));
    for (const char* item : {"特效名称", "是否偏移", "持续时间", "偏移位置", "播放特效", "进入战斗"})
        EXPECT_TRUE(DebugGui::ItemRect(item)) << item;
    EXPECT_FALSE(DebugGui::ItemRect("开始战斗"));
    Click("进入战斗");
    EXPECT_FALSE(tool->isEffect);
    Frames(1);
    EXPECT_TRUE(DebugGui::ItemRect("战斗调试"));
    EXPECT_TRUE(DebugGui::ItemRect("开始战斗"));
    // Switching windows there and back does not call the scripts.
    EXPECT_TRUE(Calls().empty());
}

// Follows an effect from the typed fields to a child object of the actor, through its removal, and
// on to a second actor of the same name.
TEST_F(BattleToolTest, PlayEffectPlacesTheEffectOnActor1) {
    Click("调整特效");
    Frames(1);
    EXPECT_FLOAT_EQ(tool->lastTime, 2);
    EXPECT_EQ(tool->rotat, 0);
    Type("v.x", "1.5");
    Type("v.y", "-2");
    Type("v.z", "x");  // keeps 0
    Type("lastTime", "0.5");
    Type("rotat", "1");
    EXPECT_EQ(tool->v, (Vector3{1.5f, -2, 0}));
    EXPECT_FLOAT_EQ(tool->lastTime, 0.5f);
    EXPECT_EQ(tool->rotat, 1);
    Click("播放特效");
    EXPECT_EQ(tool->role.Get(), actor->transform());
    ASSERT_EQ(actor->transform()->childCount(), 1);
    // The effect hangs below the actor, so the typed offset is read back as a local position.
    Transform* fx = actor->transform()->GetChild(0);
    EXPECT_EQ(fx->localPosition(), (Vector3{1.5f, -2, 0}));
    EXPECT_EQ(fx->localScale(), (Vector3{1, 1, 1})) << "the left side is never mirrored";
    EXPECT_EQ(EffectManager::mEffectDic.size(), 1u);
    // It goes after its duration.
    Ref<Transform> placed(fx);
    EXPECT_TRUE(FramesUntil([&] { return !placed; }, 5));
    EXPECT_GE(Time::time(), 0.5);

    // A unit of that name that came later is found once the first has gone.
    World::Get().DestroyImmediate(actor);
    GameObject* second = GameObject::Create(BattleTool::kRoleName);
    Type("mEffectName", "other");
    Click("播放特效");
    EXPECT_EQ(tool->role.Get(), second->transform());
    ASSERT_EQ(second->transform()->childCount(), 1);
    EXPECT_EQ(second->transform()->GetChild(0)->gameObject()->name(), "other");
}

// The whole text must be a number, with an empty optional for anything else. Only surrounding
// whitespace and a single leading sign are allowed, so "1 2", "+-1" and "0x10" are refused.
TEST_F(BattleToolTest, TheParsersTakeNumbersOnly) {
    struct IntCase {
        const char* text;
        std::optional<int> value;
    };
    // The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int before
    // the minus is applied. As text it is accepted, while 2147483648 is one too many.
    const IntCase ints[] = {{"0", 0},          {"-0", 0},           {" 12\t", 12},     {"+7", 7},
                            {"", std::nullopt}, {" ", std::nullopt}, {"+", std::nullopt}, {"+-1", std::nullopt},
                            {"1 2", std::nullopt}, {"0x10", std::nullopt}, {"-2147483648", -2147483647 - 1},
                            {"2147483648", std::nullopt}};
    for (const auto& c : ints) EXPECT_EQ(BattleTool::ParseInt(c.text), c.value) << '"' << c.text << '"';
    struct FloatCase {
        const char* text;
        std::optional<float> value;
    };
    // "1e99" is beyond the range of a float, and "inf" and "nan" are refused although common
    // parsers take them.
    const FloatCase floats[] = {{"2", 2.0f},          {"0.25", 0.25f},        {"-1.5", -1.5f},
                                {"+.5", 0.5f},        {"1e2", 100.0f},        {"", std::nullopt},
                                {"1,5", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt},
                                {"1e99", std::nullopt}};
    // Exact comparison works because each expected value, such as 0.25 or 100, has an exact float
    // form.
    for (const auto& c : floats) EXPECT_EQ(BattleTool::ParseFloat(c.text), c.value) << '"' << c.text << '"';
}

// Creates the panel from scene data by its type name. Fields left out keep their defaults, and the
// one-element "defendIds" reaches the scripts as {3,0,0}.
TEST_F(BattleToolTest, SceneDataAddsItByNameWithItsFields) {
    // Removes the fixture's panel, so that just one panel draws the window and answers the click.
    World::Get().DestroyImmediate(tool->gameObject());
    (void)Calls();
    GameObject* go = ObjectTemplate::InstantiateText(
        R"({"name": "Panel", "components": [{"type": "BattleTool",
            "fields": {"playStrList": "1,2", "defendIds": [3], "attackId": 6}}]})",
        "battle tool test");
    ASSERT_TRUE(go);
    tool = go->GetComponent<BattleTool>();
    ASSERT_TRUE(tool);
    Frames(1);
    Click("战斗队列");
    // Two lines are expected: the new panel's own start, then the queue with the loaded ids and
    // attacker 6.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"InitActor 1510,1507,1511 1509,1511,1511",
                                                 "FightListyan {1,2} 6 {3,0,0} 1032003"}));
}

TEST_F(BattleToolTest, BothWindowsAreDrawnInTheirRectangle) {
    for (const char* window : {"battle", "effect"}) {
        SCOPED_TRACE(window);
        if (std::string(window) == "effect") {
            Click("调整特效");
            Frames(1);
        }
        RgbaImage picture;
        // The callback fills `picture` by reference while the next frame runs, so the picture must
        // stay in scope until Frames returns.
        Graphics::RequestFrame([&](const RgbaImage& img) { picture = img; });
        Frames(1);
        ASSERT_EQ(picture.width, 480);
        int lit = 0, outside = 0;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x) {
                // Four bytes per pixel, row after row. Alpha is ignored: a pixel counts as lit
                // when red, green or blue is above 0.
                const uint8_t* p = &picture.rgba[(static_cast<size_t>(y) * picture.width + x) * 4];
                const bool on = p[0] + p[1] + p[2] > 0;
                const bool in = x < 400 && y >= 15 && y < 165;
                if (on) ++(in ? lit : outside);
            }
        EXPECT_EQ(outside, 0);
        // The window has 400 * 150 = 60000 pixels, and more than 54000 of them must be lit.
        EXPECT_GT(lit, 400 * 150 * 9 / 10);
        // Keeps the picture for viewing. The pixel checks above do not stop the test, so it is
        // written even when they fail.
        WritePng(std::filesystem::path(QUENDRA_BIN_DIR) / ".." / "debug-gui" / (std::string("battle_tool_") + window + ".png"),
                 picture);
    }
}

}  // namespace
}  // namespace quendra::test
