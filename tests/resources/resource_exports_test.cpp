/*
 * Drives the resource manager from Lua through the exported bindings. The fixture packs one
 * texture bundle and one character bundle, opens the engine and resource libraries in a fresh
 * state and publishes the manager as the global res. Scripts store what their callbacks receive in
 * Lua globals, and later chunks read those globals back while the C++ side runs frames.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/exports.h"
#include "engine/lua/binding.h"
#include "resources/exports.h"
#include "resources/resource_fixture.h"
#include "skeleton/hero_skeleton.h"

namespace quendra {
}

namespace quendra::test {
namespace {

class ResourceExportsTest : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        Bundle("UITexture_Bg01", {{"Bg01.png", Png(4, 2)}});
        Bundle("Hero", {{"Hero_SkeletonData.skel.json", HeroSkeletonJson().dump()}});
        Pack();
        open_engine(lua);
        open_resources(lua);
        lua.SetGlobal("res", Ref<AutoResourceManager>(Manager()));
    }
    // A script error is reported as a failure but the result is still returned, so callers go on
    // to index it.
    LuaResult Run(const char* code) {
        auto r = lua.DoString(code);
        EXPECT_TRUE(r.ok) << r.error;
        return r;
    }
    // Destroyed with the fixture, after TearDown has reset the facade, so its reference to the
    // manager outlasts the registration.
    LuaState lua;
};

TEST_F(ResourceExportsTest, GettersHandAssetsToScriptsAndNilForNothing) {
    auto r = Run(R"(
        t = res:GetUITexture("Bg01")
        return t.name, t.type, res:GetUITexture("Nope") == nil, res:GetUIPrefab("nope") == nil,
               Quendra.AutoResourceConst.MianWriteRes[11], res.IsFighting
    )");
    EXPECT_EQ(r[0].ToString(), "Bg01");
    EXPECT_EQ(r[1].ToString(), "texture");
    EXPECT_TRUE(r[2].ToBoolean());
    EXPECT_TRUE(r[3].ToBoolean());
    EXPECT_EQ(r[4].ToString(), "effect_prefab_xinshouyindao_ui_1");
    EXPECT_FALSE(r[5].ToBoolean());
    // t is a Lua global, so the script still holds the texture when its bundle goes.
    Run("res:ClearScene()");
    EXPECT_TRUE(Run("return t.unloaded")[0].ToBoolean()) << "a script's hold stays valid, emptied with its bundle";
}

TEST_F(ResourceExportsTest, ScriptCallbacksGetTheCharacterOnce) {
    Run(R"(
        calls = 0
        res:GetUISpine("Hero", function(c) calls = calls + 1; got = c end)
        res:GetUISpine("Ghost", function(c) calls = calls + 100 end)
    )");
    // Both requests are over once the queues are empty: the failed one has had its chance to call.
    EXPECT_TRUE(FramesUntil(
        [&] { return Run("return calls")[0].ToInteger() != 0 && Manager()->pool().LoadUISpineQueue().empty(); }, 20, 0.05));
    auto r = Run("return calls, got ~= nil");
    // A call for Ghost would add 100 and a second one for Hero would add 1, so exactly 1 rules out
    // both.
    EXPECT_EQ(r[0].ToInteger(), 1);
    EXPECT_TRUE(r[1].ToBoolean());
}

TEST_F(ResourceExportsTest, ScriptBundleFilesStayInsideTheBundleFolders) {
    LogCapture log;
    Run(R"(
        res:LoadAssetbundleAsync("/etc/passwd", function(b) refused = (b == nil) end)
        res:LoadAssetbundleAsync(Quendra.AutoResourceConst.ABResPath .. "uitexture_bg01",
                                 function(b) loaded = b and b.name end)
    )");
    // If the second load delivered nil, loaded would stay nil and this wait would fail.
    EXPECT_TRUE(FramesUntil([&] { return !Run("return loaded")[0].IsNil(); }));
    auto r = Run("return refused, loaded");
    EXPECT_TRUE(r[0].ToBoolean());
    EXPECT_EQ(r[1].ToString(), "uitexture_bg01");
    EXPECT_TRUE(log.ContainsPart("not a bundle file of the game"));
}

}  // namespace
}  // namespace quendra::test
