/*
 * Calls the character code from Lua and checks the outcome on the C++ side. Each test defines a
 * global Lua function with DoString, fetches it by name and calls it with objects wrapped in Ref,
 * then reads the returned values and the state of the objects. The engine's bindings and the
 * characters' bindings are opened in the same Lua state, so scripts can mix both, for example
 * passing an Engine.Vector3 to Quendra.EffectManager.
 */
#include <gtest/gtest.h>

#include "character_fixture.h"
#include "characters/buff_ctrl.h"
#include "characters/character_components.h"
#include "characters/effect_delay_destroy.h"
#include "characters/effect_manager.h"
#include "characters/exports.h"
#include "engine/core/transform.h"
#include "engine/exports.h"
#include "engine/lua/binding.h"
#include "engine/core/builtin_resources.h"
#include "engine/render/particle_system.h"
#include "engine/skeleton/animation_state.h"

namespace quendra::test {
namespace {

class CharacterExportsTest : public CharacterTest {
protected:
    // gtest makes a new fixture for each test, so functions defined by one script are not seen by
    // the next.
    void SetUp() override {
        CharacterTest::SetUp();
        open_engine(lua);
        open_characters(lua);
    }
    // Destroyed with the fixture object, which means after TearDown has run.
    LuaState lua;
};

// SetFlipX comes before SetRotate in the script, so the facing adds 180 to y: 20 + 180 = 200. The
// unknown "nope" is played without clearing, so "idle" must still be on track 1 afterwards.
TEST_F(CharacterExportsTest, ScriptsDriveTheCharacterThroughItsControl) {
    SpineCtrl* c = NewCharacter("Knight");
    ASSERT_TRUE(lua.DoString(R"(
        function drive(c)
            c:SetID(9)
            c:SetFlipX(true)
            c:SetRotate(10, 20, 30)
            c:SetPos(1, 2, 3)
            c:PlayAnimation("idle", true)
            c:PlayAnimationNoClear("nope", false)
            Quendra.SpineCtrl.SetIntervalFrame(2)
            Quendra.SpineCtrl.SetIntervalFrame(0)
            return c:GetActorPos().x, Quendra.SpineCtrl.GetIntervalFrame()
        end)").ok);
    LuaResult r = lua.GetFunction("drive").Call(Ref<SpineCtrl>(c));
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.values.size(), 2u);
    EXPECT_DOUBLE_EQ(r.values[0].ToNumber(), 1);
    EXPECT_EQ(r.values[1].ToInteger(), 2) << "an interval of 0 is refused";
    EXPECT_EQ(c->mID, 9);
    EXPECT_NEAR(c->transform()->localEulerAngles().y, 200, 1e-4);
    ASSERT_TRUE(c->mState->GetCurrent(1));
    EXPECT_EQ(c->mState->GetCurrent(1)->animationName(), "idle");
}

TEST_F(CharacterExportsTest, BoneReaderIsExported) {
    SpineCtrl* c = NewCharacter();
    // The bone is read after a frame, once the skeleton has been updated.
    Frames(1);
    ASSERT_TRUE(lua.DoString("function bone(go) return Quendra.SpineUtilTool.GetBoneWorldPos(go, 'hip').y end").ok);
    LuaResult r = lua.GetFunction("bone").Call(Ref<GameObject>(c->gameObject()));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_NEAR(r.values.at(0).ToNumber(), 20, 1e-4);
}

TEST_F(CharacterExportsTest, ScriptsPlaceEffectsAndDriveBuffs) {
    TempDir app;
    WriteFile(app / "Effect/Prefab/Aura.json",
              R"({"name": "Aura", "components": [{"type": "ParticleSystem", "fields": {"loop": false}}]})");
    ASSERT_TRUE(BuiltinResources::Mount(app.str()));
    auto* manager = GameObject::Create("Effects")->AddComponent<EffectManager>();
    // The script uses the manager's static functions, so the manager gets a frame to start first.
    Frames(1);
    ASSERT_TRUE(lua.DoString(R"(
        function place()
            local V = Engine.Vector3.New
            local EM = Quendra.EffectManager
            local a = EM.PlayEffect("Effect/Prefab/Aura", V(1, 1, 1))
            local b = EM.PlayEffect("Effect/Prefab/Aura", V(1, 1, 1))
            EM.Play(V(0, 0, 0), false, "Aura", 3, 1)
            EM.PlayUsEffect(V(0, 0, 0), false, "Aura", 3, 1)
            local buff = EM.PlayLastBuff(V(0, 0, 0), true, "Aura", 0)
            buff:Pause()
            buff:RePlay()
            return a, b, buff
        end
        function clear(buff)
            buff:Clear()
            Quendra.EffectManager.ClearAll()
        end)").ok);
    LuaResult r = lua.GetFunction("place").Call();
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.values.size(), 3u);
    EXPECT_EQ(r.values[0].ToInteger(), 0);
    EXPECT_EQ(r.values[1].ToInteger(), 1);
    // The two PlayEffect calls and Play take the numbers 0 to 2, which leaves Index at 3. The buff
    // is the fourth child but takes no number, and PlayUsEffect adds neither a child nor a number
    // here.
    EXPECT_EQ(EffectManager::Index, 3);
    ASSERT_EQ(manager->transform()->childCount(), 4);
    BuffCtrl* buff = manager->transform()->GetChild(3)->gameObject()->GetComponent<BuffCtrl>();
    ASSERT_TRUE(buff && buff->mPs);
    EXPECT_TRUE(buff->mPs->isPlaying());
    // Hands the buff that the first script returned to a second one, so the reference has to
    // survive the way through C++.
    ASSERT_TRUE(lua.GetFunction("clear").Call(r.values[2]).ok);
    EXPECT_EQ(EffectManager::Index, 0);
}

// The system is silent because its rate is 0, so its duration does not count: 0.5 + 1 = 1.5. The
// fields are set before EffectDelayDestroy is added, since it measures at that moment.
TEST_F(CharacterExportsTest, EffectLengthIsReadUnderEffect) {
    GameObject* fx = GameObject::Create("Fx");
    auto* ps = fx->AddComponent<ParticleSystem>();
    ps->loop = false;
    ps->rateOverTime = 0;
    ps->startDelay = 0.5f;
    ps->startLifetime = 1;
    auto* d = fx->AddComponent<EffectDelayDestroy>();
    ASSERT_TRUE(lua.DoString("function len(d) return d:DestroyTime() end").ok);
    LuaResult r = lua.GetFunction("len").Call(Ref<EffectDelayDestroy>(d));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_DOUBLE_EQ(r.values.at(0).ToNumber(), 1.5);
}

}  // namespace
}  // namespace quendra::test
