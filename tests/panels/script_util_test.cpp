// Util's conversions, random numbers, lookups, component creation and template loading, as the
// scripts call them.
#include <gtest/gtest.h>

#include <ctime>
#include <set>

#include "engine/ui/ui_panel.h"
#include "engine/ui/ui_scroll_view.h"
#include "engine/ui/ui_slider.h"
#include "panel_fixture.h"
#include "panels/script_util.h"

namespace quendra::test {
namespace {

// Checks the helper functions that scripts use, partly by direct C++ calls and partly through
// their Lua bindings, where argument conversion and script errors count too. The fixture starts
// the Lua state in SetUp, so a test can run script code at once. Objects made in C++ reach the
// scripts as globals holding a Ref, and results come back as return values, globals or noted
// events. The scroll view test at the end stands apart from the fixture and needs only a bare
// world.
class ScriptUtilTest : public PanelTest {
protected:
    // Start() packs the bundles here, so a test body is too late to define its own. The template
    // test mounts a built-in directory instead.
    void SetUp() override {
        PanelTest::SetUp();
        Start();
    }
};

TEST_F(ScriptUtilTest, NumericConversions) {
    struct Case {
        const char* expr;  // Lua
        const char* result;  // tostring of the result, or "error"
    };
    // Int rounds to the nearest whole number, with ties to the even one: 2.5 gives 2, 3.5 gives 4
    // and -2.7 gives -3. Text must be a number as a whole, so '12' passes and '12abc' does not.
    // 2147483648 is 2^31, one past the largest int, and 2^63 is one past the largest 64-bit value;
    // both are errors and do not wrap.
    const Case cases[] = {
        {"Quendra.Util.Float(0.125)", "0.12"},  // a tie: to the even digit
        {"Quendra.Util.Float(2.345)", "2.35"},  // the float nearest 2.345 lies above it
        {"Quendra.Util.Float(-0.125)", "-0.12"},
        {"Quendra.Util.Float('0.375')", "0.38"},
        {"Quendra.Util.Float(7)", "7"},
        {"Quendra.Util.Int(2.5)", "2"},
        {"Quendra.Util.Int(3.5)", "4"},
        {"Quendra.Util.Int(-2.7)", "-3"},
        {"Quendra.Util.Int('12')", "12"},
        {"Quendra.Util.Int(2147483647)", "2147483647"},
        {"Quendra.Util.Int(2147483648)", "error"},
        {"Quendra.Util.Int('12abc')", "error"},
        {"Quendra.Util.Int({})", "error"},
        {"Quendra.Util.Int(nil)", "error"},
        {"Quendra.Util.Long(2^40)", "1099511627776"},
        {"Quendra.Util.Long(2^63)", "error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expr);
        // pcall turns a raised error into the text 'error', so the chunk itself still succeeds.
        // Whole results print without decimals, as "7", and others with two.
        auto r = Eval(std::string("local ok, v = pcall(function() return ") + c.expr +
                      " end)\nif not ok then return 'error' end\n"
                      "if math.floor(v) == v then return string.format('%d', v) end\n"
                      "return string.format('%.2f', v)");
        ASSERT_TRUE(r) << r.error;
        EXPECT_EQ(r[0].ToString(), c.result);
    }
    // The float conversion happens first: 2.345 as a float is 2.34500003, so it rounds up.
    EXPECT_FLOAT_EQ(Util::Float(LuaValue(2.345)), 2.35f);
    // 0.125 is exact as a float, so unlike 2.345 it remains a true tie and goes down to the even
    // digit.
    EXPECT_FLOAT_EQ(Util::Float(LuaValue(0.125)), 0.12f);
}

TEST_F(ScriptUtilTest, RandomForms) {
    // The set keeps the distinct values of 400 draws. Comparing it with {1, 2, 3} shows both that
    // nothing else is drawn and that each of the three turns up.
    std::set<int> ints;
    for (int i = 0; i < 400; ++i) ints.insert(Util::Random(1, 4));
    EXPECT_EQ(ints, (std::set<int>{1, 2, 3})) << "max is exclusive";
    // An empty or reversed range gives the lower bound argument back instead of failing.
    EXPECT_EQ(Util::Random(5, 5), 5);
    EXPECT_EQ(Util::Random(5, 2), 5);
    for (int i = 0; i < 400; ++i) {
        float f = Util::Random(0.5f, 0.75f);
        EXPECT_GE(f, 0.5f);
        EXPECT_LE(f, 0.75f);
    }
    EXPECT_EQ(Util::Random(0.25f, 0.25f), 0.25f) << "both ends inclusive";
    // The flags start at opposite values: one bad draw is enough to clear whole, and one draw with
    // a fraction is enough to set fraction. Lua has a single Random, so the form must follow from
    // the values of the bounds.
    auto r = Eval(R"(
        local whole, fraction = true, false
        for i = 1, 200 do
            local a = Quendra.Util.Random(0, 3)
            if a ~= math.floor(a) or a < 0 or a > 2 then whole = false end
            local b = Quendra.Util.Random(0, 0.5)
            if b ~= math.floor(b) then fraction = true end
        end
        return whole, fraction)");
    ASSERT_TRUE(r) << r.error;
    EXPECT_TRUE(r[0].ToBoolean()) << "whole bounds take the integer form";
    EXPECT_TRUE(r[1].ToBoolean()) << "other bounds the float form";
}

TEST_F(ScriptUtilTest, TextHelpers) {
    struct Case {
        const char* uid;
        const char* part;
    };
    // The part after the last underscore counts, so "a_b_7" gives "7". Without an underscore the
    // whole text is returned, and a trailing one leaves nothing.
    const Case cases[] = {{"player_1001", "1001"}, {"1001", "1001"}, {"a_b_7", "7"}, {"trail_", ""}, {"", ""}};
    for (const auto& c : cases) EXPECT_EQ(Util::Uid(c.uid), c.part) << c.uid;
    // The second md5 input is a single character of several bytes, which checks that text outside
    // ASCII is hashed as expected.
    auto r = Eval("return Quendra.Util.md5('abc'), Quendra.Util.md5('中'), Quendra.Util.StringAppend('ab', 'cd'),"
                  " Quendra.Util.CheckEnvironment(), Quendra.Util.GetTime()");
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r[0].ToString(), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(r[1].ToString(), "aed1dfbc31703955e64806b799b67645");
    EXPECT_EQ(r[2].ToString(), "abcd");
    EXPECT_TRUE(r[3].ToBoolean());
    // std::time counts whole seconds, so this value can lag the real time by almost 1000 ms. The
    // tolerance of 3000 covers that and the time the script takes.
    const double ms = static_cast<double>(std::time(nullptr)) * 1000;
    EXPECT_NEAR(r[4].ToNumber(), ms, 3000);
}

TEST_F(ScriptUtilTest, ChildPeerAndClearChild) {
    auto* a = GameObject::Create("A");
    auto* b = GameObject::Create("B");
    auto* c = GameObject::Create("C");
    auto* d = GameObject::Create("D");
    // The tree is A with the children B and D, and C below B. C can therefore be reached from A
    // only as "B/C", and D is a peer of B.
    b->transform()->SetParent(a->transform());
    c->transform()->SetParent(b->transform());
    d->transform()->SetParent(a->transform());
    EXPECT_EQ(Util::Child(a, "B/C"), c);
    EXPECT_EQ(Util::Child(a->transform(), "D"), d);
    EXPECT_EQ(Util::Child(a, "C"), nullptr) << "a path, not a search";
    EXPECT_EQ(Util::Peer(b, "D"), d);
    EXPECT_EQ(Util::Peer(a, "B"), nullptr) << "a root has no peers";
    // The cast chooses the GameObject overload, since a bare nullptr would fit the Transform one
    // as well.
    EXPECT_EQ(Util::Child(static_cast<GameObject*>(nullptr), "B"), nullptr);
    lua->lua()->SetGlobal("a", LuaValue(Ref<GameObject>(a)));
    auto r = Eval("return Quendra.Util.Child(a, 'B/C').name, Quendra.Util.Child(a.transform, 'D').name,"
                  " Quendra.Util.Peer(Quendra.Util.Child(a, 'B'), 'D').name, Quendra.Util.Child(a, 'nope')");
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r[0].ToString(), "C");
    EXPECT_EQ(r[1].ToString(), "D");
    EXPECT_EQ(r[2].ToString(), "D");
    EXPECT_TRUE(r[3].IsNil());
    Lua("Quendra.Util.ClearChild(a)");
    // The count is read a frame later, so the children need not be gone when ClearChild returns.
    Frames(1);
    EXPECT_EQ(a->transform()->childCount(), 0);
}

TEST_F(ScriptUtilTest, AddComponentByModuleAndClassName) {
    auto* go = GameObject::Create("Host");
    struct Case {
        const char* assembly;
        const char* classname;
        const char* type;  // registered type made, "" for none
    };
    // Module and class must both match: UIPanel is found in Engine but not in Other. A class name
    // may carry its namespace, as Quendra.PanelManager is found under the plain type name
    // PanelManager.
    const Case cases[] = {
        {"Quendra", "UIAnimatorCallLua", "UIAnimatorCallLua"},
        {"Engine", "UIPanel", "UIPanel"},
        {"Quendra", "Quendra.PanelManager", "PanelManager"},
        {"Other", "UIPanel", ""},
        {"Quendra", "NoSuchClass", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.assembly) + "." + c.classname);
        LogCapture log;
        Component* made = Util::AddComponent(go, c.assembly, c.classname);
        if (*c.type) {
            ASSERT_NE(made, nullptr);
            EXPECT_EQ(made->TypeName(), c.type);
            // The component's Awake has already run when AddComponent returns, so the caller can
            // use it straight away.
            EXPECT_TRUE(made->awoken());
        } else {
            EXPECT_EQ(made, nullptr);
            EXPECT_TRUE(log.ContainsPart("AddComponent: no"));
        }
    }
}

TEST_F(ScriptUtilTest, LoadPrefabGivesTheBuiltInTemplateWhoseCopiesAreActive) {
    TempDir builtin;
    // The file is written with its .json ending, while LoadPrefab takes the same path without it.
    WriteFile(builtin / "FristLoad/Prefabs/Tip.json",
              R"({"name":"Tip","children":[{"name":"Text","components":[{"type":"UIPanel"}]}]})");
    ASSERT_TRUE(BuiltinResources::Mount(builtin.str()));
    GameObject* tmpl = Util::LoadPrefab("FristLoad/Prefabs/Tip");
    ASSERT_NE(tmpl, nullptr);
    EXPECT_FALSE(tmpl->activeSelf()) << "the template itself runs no hooks";
    // A second load returns the same object, not a new one, so callers share the template and
    // should change only copies of it.
    EXPECT_EQ(Util::LoadPrefab("FristLoad/Prefabs/Tip"), tmpl);
    LogCapture log;
    EXPECT_EQ(Util::LoadPrefab("FristLoad/Prefabs/None"), nullptr);
    EXPECT_TRUE(log.Contains("LoadPrefab: no built-in template FristLoad/Prefabs/None"));
    // The copy must be active although its template is not. activeInHierarchy on the child holds
    // only if every object above it is active too.
    auto r = Eval(R"(
        local copy = Engine.GameObject.Instantiate(Quendra.Util.LoadPrefab("FristLoad/Prefabs/Tip"))
        return copy.activeSelf, copy.transform:Find("Text").gameObject.activeInHierarchy)");
    ASSERT_TRUE(r) << r.error;
    EXPECT_TRUE(r[0].ToBoolean());
    EXPECT_TRUE(r[1].ToBoolean());
}

TEST_F(ScriptUtilTest, GUtilUIHelpers) {
    auto* content = GameObject::Create("Content");
    content->transform()->SetParent(root(), false);
    content->AddComponent<UIPanel>();
    auto* scroll = content->AddComponent<UIScrollView>();
    auto* item = GameObject::Create("Item");
    auto* drag = item->AddComponent<UIDragScrollView>();
    auto* slider = item->AddComponent<UISlider>();
    lua->lua()->SetGlobal("scroll", LuaValue(Ref<UIScrollView>(scroll)));
    lua->lua()->SetGlobal("drag", LuaValue(Ref<UIDragScrollView>(drag)));
    lua->lua()->SetGlobal("slider", LuaValue(Ref<UISlider>(slider)));
    lua->lua()->SetGlobal("camera", LuaValue(Ref<UICamera>(camera)));
    // Binding returns true for the slider and false for the drag component, without raising an
    // error that would end the chunk. The ray's point (568, 320) is half of the 1136 × 640 screen
    // set by the fixture.
    Lua(R"(
        Quendra.GUtil.SetUIScrollViewDrag(drag, scroll)
        bound = Quendra.GUtil.BindLuaFunction2EventDelegate(slider, function(...) note("changed " .. select('#', ...)) end)
        refused = Quendra.GUtil.BindLuaFunction2EventDelegate(drag, function() end)
        ray = Quendra.GUtil.ScreenPointToRay(camera, Engine.Vector2.New(568, 320))
        Quendra.GUtil.Debug({})
    )");
    EXPECT_EQ(drag->scrollView.Get(), scroll);
    EXPECT_TRUE(lua->lua()->GetGlobal("bound").ToBoolean());
    EXPECT_FALSE(lua->lua()->GetGlobal("refused").ToBoolean());
    // Changing the value from C++ calls the bound Lua function, and "changed 0" shows that it gets
    // no arguments.
    slider->SetValue(0.5f);
    EXPECT_EQ(Events(), (std::vector<std::string>{"changed 0"}));
    auto r = Eval("return ray.origin.x, ray.origin.y, ray.direction.z, Quendra.GUtil.AnalysisCDN(),"
                  " Quendra.GUtil.NetWorkIsShow(), Quendra.GUtil.VisibleWidth == Engine.UIRoot.visibleWidth");
    ASSERT_TRUE(r) << r.error;
    EXPECT_NEAR(r[0].ToNumber(), 0, 1e-4) << "the screen's centre is the root's origin";
    EXPECT_NEAR(r[1].ToNumber(), 0, 1e-4);
    EXPECT_EQ(r[2].ToNumber(), 1);
    EXPECT_EQ(r[3].ToString(), "");
    EXPECT_FALSE(r[4].ToBoolean());
    EXPECT_TRUE(r[5].ToBoolean());
}

// Uses no fixture, so it shuts the world down itself, first to drop objects from earlier tests and
// at the end to leave none behind.
TEST(ScrollView, DragsMoveTheContentAndTheClipTheOtherWay) {
    World::Shutdown();
    auto* go = GameObject::Create("List");
    auto* panel = go->AddComponent<UIPanel>();
    auto* scroll = go->AddComponent<UIScrollView>();
    scroll->movement = UIScrollMovement::Vertical;
    // Vertical movement ignores the 30 and moves the content up by 40. The clip offset goes to
    // -40, so the two cancel out and the visible window stays where it was.
    scroll->Drag({30, 40});
    EXPECT_EQ(go->transform()->localPosition(), (Vector3{0, 40, 0}));
    EXPECT_EQ(panel->clipOffset, (Vector2{0, -40}));
    World::Shutdown();
}

}  // namespace
}  // namespace quendra::test
