#include <gtest/gtest.h>

#include "character_fixture.h"
#include "characters/character_components.h"
#include "characters/exports.h"
#include "engine/core/transform.h"
#include "engine/exports.h"
#include "engine/lua/binding.h"
#include "engine/skeleton/animation_state.h"

namespace quendra::test {
namespace {

class CharacterExportsTest : public CharacterTest {
protected:
    void SetUp() override {
        CharacterTest::SetUp();
        open_engine(lua);
        open_characters(lua);
    }
    LuaState lua;
};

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
    Frames(1);
    ASSERT_TRUE(lua.DoString("function bone(go) return Quendra.SpineUtilTool.GetBoneWorldPos(go, 'hip').y end").ok);
    LuaResult r = lua.GetFunction("bone").Call(Ref<GameObject>(c->gameObject()));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_NEAR(r.values.at(0).ToNumber(), 20, 1e-4);
}

}  // namespace
}  // namespace quendra::test
