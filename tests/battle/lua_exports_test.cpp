/*
 * Runs Lua functions against real battle components to check the script bindings. Each test
 * creates the component in C++, lets a script find it and call it, and then reads the effect back
 * from the C++ object.
 */
#include <gtest/gtest.h>

#include "battle/battle_camera.h"
#include "battle/battle_num_manager.h"
#include "battle/exports.h"
#include "battle_fixture.h"
#include "engine/core/transform.h"
#include "engine/exports.h"

namespace quendra::test {
namespace {

class BattleExportsTest : public BattleTest {
protected:
    // The scripts below use both the Engine and the Quendra tables, so both sets of exports are
    // opened in this state.
    void SetUp() override {
        BattleTest::SetUp();
        DigitBundles();
        open_engine(state);
        open_battle(state);
    }
    LuaState state;
};

TEST_F(BattleExportsTest, ScriptsShowNumbersAndTuneThemThroughTheInstance) {
    auto* m = GameObject::Create("BattleNum")->AddComponent<BattleNumManager>();
    ASSERT_TRUE(state.DoString(R"(
        function show()
            local m = Quendra.BattleNumManager.mInstance
            m.ClearTime = m.ClearTime * 2
            m:ShowHurt(42, Engine.Vector3.New(1, 2, 3), true)
            m:ShowAdd(-7, Engine.Vector3.New(0, 0, 0), false)
            m:ShowHurtUse(5, Engine.Vector3.New(0, 0, 0), false)
            return m.FlySp, m.X_fix + m.Y_fix + m.Z_fix
        end)").ok);
    LuaResult r = state.GetFunction("show").Call();
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_NEAR(r.values.at(0).ToNumber(), 0.1, 1e-6);
    EXPECT_NEAR(r.values.at(1).ToNumber(), 2.5, 1e-6);
    // The script doubled the field, so the write reached the C++ object: 0.6 became 1.2.
    EXPECT_FLOAT_EQ(m->ClearTime, 1.2f);
    ASSERT_EQ(m->Count(), 3);
    // The position (1, 2, 3) is shifted by the fixes (1, 2.5, -1), whose sum is the 2.5 returned
    // above.
    EXPECT_EQ(m->allNumBasics[0]->transform()->localPosition(), Vector3(2, 4.5f, 2));
    EXPECT_TRUE(m->isEnemys[0]);
    EXPECT_EQ(m->realNums[1].size(), 2u);
}

TEST_F(BattleExportsTest, ScriptsShakeTheCamera) {
    GameObject* go = GameObject::Create("BattleCamera");
    auto* cam = go->AddComponent<BattleCameraTools>();
    ASSERT_TRUE(state.DoString(R"(
        function hit()
            local cam = Engine.GameObject.Find("BattleCamera"):GetComponent("BattleCameraTools")
            cam:StartShake(Engine.Vector3.New(0, 2, 0), 0.5, 1.2, 0.2, 1)
        end)").ok);
    LuaResult r = state.GetFunction("hit").Call();
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(cam->start);
    // The speed along y is the 0.5 passed in, not 2 * 0.5, so the vector's length does not scale
    // it.
    EXPECT_EQ(cam->mVelocity, Vector3(0, 0.5f, 0));
}

}  // namespace
}  // namespace quendra::test
