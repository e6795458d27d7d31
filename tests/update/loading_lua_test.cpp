// What scripts see of the loading screen.
#include <gtest/gtest.h>

#include "engine/core/builtin_resources.h"
#include "engine/core/log.h"
#include "engine/core/object_template.h"
#include "engine/exports.h"
#include "engine/lua/binding.h"
#include "support/engine_fixture.h"
#include "update/exports.h"
#include "update/loading_ui.h"

namespace quendra {

namespace {

// The Lua state is opened once UIRoot exists and is disposed before EngineTest::TearDown, so
// scripts run only while the engine is up.
class LoadingLuaTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ShellContext::Reset();
        RegisterLoadingComponents();
        ASSERT_TRUE(BuiltinResources::Mount(QUENDRA_SOURCE_DIR "/content/demo/builtin"));
        ASSERT_NE(ObjectTemplate::InstantiateResource("FristLoad/Prefabs/UIRoot"), nullptr);
        open_engine(lua);
        open_update(lua);
    }
    void TearDown() override {
        ShellContext::Reset();
        lua.Dispose();
        EngineTest::TearDown();
    }
    // A chunk that raises an error, a failed Lua assert included, is recorded as a non-fatal
    // failure with the Lua message, and the test goes on with the first result.
    LuaValue Run(const char* code) {
        LuaResult r = lua.DoString(code);
        EXPECT_TRUE(r.ok) << r.error;
        return r[0];
    }
    LuaState lua;
};

TEST_F(LoadingLuaTest, ScriptsDriveTheScreenByStageAndProgress) {
    EXPECT_EQ(Run("return Quendra.LoadingType.Check").ToInteger(), 7);
    {
        // No screen has been created yet. The call must log this and return normally, since a Lua
        // error would fail Run.
        LogCapture log;
        Run("Quendra.LoadingUI.ResetVaule(Quendra.LoadingType.Check)");
        EXPECT_TRUE(log.Contains("instance = null"));
    }
    // finishedWith is a global because a later chunk reads it; the local ui ends with its own
    // chunk.
    Run(R"(
        finishedWith = nil
        local ui = Quendra.LoadingUI.CreateLoadUI(function(screen) finishedWith = screen end)
        Quendra.LoadingUI.ResetVaule(8)   -- a plain number works as well
    )");
    Frames(1);
    Run("Quendra.LoadingUI.UpdataVaule(0.5)");
    Frames(2);
    // Two frames after UpdataVaule(0.5) the screen shows 0.06, written as "6%", not the 0.5 passed
    // in.
    LuaValue v = Run(R"(
        local ui = Quendra.LoadingUI.Instance
        assert(ui.MyType == Quendra.LoadingType.Updata)
        assert(ui.LoadingValue.text == "6%")
        assert(not ui.LoadOnceOver)
        ui.LoadOnceOver = true
        assert(ui.Slider.value > 0.05)
        assert(#ui.Star == 2)
        return ui.showValue
    )");
    EXPECT_NEAR(v.ToNumber(), 0.06, 1e-6);
    ASSERT_TRUE(LoadingUI::Instance()->OnFInish);
    // Calling the stored function from C++ runs the Lua closure, which keeps the screen in
    // finishedWith. This has to come before DestoryLoadingUI, after which Instance is nil.
    LoadingUI::Instance()->OnFInish(LoadingUI::Instance());
    EXPECT_EQ(Run("return finishedWith.gameObject.name").ToString(), "LoadingPanel");
    Run("Quendra.LoadingUI.DestoryLoadingUI()");
    EXPECT_TRUE(Run("return Quendra.LoadingUI.Instance").IsNil());
}

}  // namespace
}  // namespace quendra
