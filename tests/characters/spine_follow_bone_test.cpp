/*
 * Checks that transforms tied to named bones of a character take over the bone's place, turn and
 * scale. The follower tests register pairs with AddFollowObj, call PlayFollow and run at least one
 * frame before comparing positions. The expected values put hip at (10, 20), turned by 90 degrees,
 * and hand at (10, 31) with a Y scale of 2. The last test reads a bone's position directly,
 * without followers.
 */
#include <gtest/gtest.h>

#include "characters/spine_follow_bone.h"
#include "characters/spine_util_tool.h"
#include "character_fixture.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace quendra::test {
namespace {

using SpineFollowBoneTest = CharacterTest;

struct Want {
    Vector3 pos, euler, scale;
};

// The X and Y angles in w are not compared, and the Z scale is checked against 1 rather than
// w.scale.z.
void ExpectFollows(Transform* f, const Want& w) {
    EXPECT_NEAR(f->position().x, w.pos.x, 1e-3);
    EXPECT_NEAR(f->position().y, w.pos.y, 1e-3);
    EXPECT_NEAR(f->position().z, w.pos.z, 1e-3);
    EXPECT_NEAR(f->localEulerAngles().z, w.euler.z, 1e-3);
    EXPECT_NEAR(f->localScale().x, w.scale.x, 1e-3);
    EXPECT_NEAR(f->localScale().y, w.scale.y, 1e-3);
    EXPECT_NEAR(f->localScale().z, 1, 1e-6);
}

TEST_F(SpineFollowBoneTest, DestroyedFollowerIsDroppedAndTheOthersKeepTheirBones) {
    SpineCtrl* hero = NewCharacter("Hero");
    hero->SetPos(100, 0, 0);
    const char* bones[] = {"hip", "arm", "hand"};
    GameObject* followers[3];
    for (int i = 0; i < 3; ++i) {
        followers[i] = GameObject::Create("f" + std::to_string(i));
        followers[i]->transform()->SetPosition({0, 0, 5});
        ASSERT_TRUE(hero->AddFollowObj(bones[i], followers[i]->transform()));
    }
    ASSERT_TRUE(hero->PlayFollow());
    Frames(1);
    // The character's offset is added to the bone's place, 100 + 10 = 110 for X, while Z stays at
    // the 5 set on the follower.
    ExpectFollows(followers[0]->transform(), {{110, 20, 5}, {0, 0, 90}, {1, 1, 1}});
    ExpectFollows(followers[2]->transform(), {{110, 31, 5}, {0, 0, 0}, {1, 2, 1}});

    World::Get().Destroy(followers[1]);
    Frames(1);  // destroyed at the end of this frame
    Frames(1);
    SpineFollowBone* sb = hero->mSb.Get();
    ASSERT_TRUE(sb);
    EXPECT_EQ(sb->pairCount(), 2);
    EXPECT_EQ(sb->mMax, 2);
    // The hand moves from the third slot to the second; its transform must shift with it, or the
    // follower would track the wrong bone.
    EXPECT_EQ(sb->mBoneList, (std::vector<std::string>{"hip", "hand"}));
    // Moved away so that the next check passes only if the follower is written again, not on
    // values left from before.
    followers[2]->transform()->SetPosition({0, 0, 5});
    Frames(1);
    ExpectFollows(followers[2]->transform(), {{110, 31, 5}, {0, 0, 0}, {1, 2, 1}});
}

TEST_F(SpineFollowBoneTest, PairsAddedAfterStartWaitForTheNextStart) {
    SpineCtrl* hero = NewCharacter();
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    ASSERT_TRUE(hero->AddFollowObj("hip", a->transform()));
    ASSERT_TRUE(hero->PlayFollow());
    ASSERT_TRUE(hero->AddFollowObj("hip", b->transform()));
    Frames(1);
    EXPECT_NEAR(a->transform()->position().y, 20, 1e-3);
    // b was registered after PlayFollow, so it stays at 0 until the second call below takes it in.
    EXPECT_NEAR(b->transform()->position().y, 0, 1e-6);
    ASSERT_TRUE(hero->PlayFollow());
    Frames(1);
    EXPECT_NEAR(b->transform()->position().y, 20, 1e-3);
}

TEST_F(SpineFollowBoneTest, FollowerPositionIsScaledByItsParentsLocalScale) {
    SpineCtrl* hero = NewCharacter();
    GameObject* holder = GameObject::Create("holder");
    holder->transform()->SetLocalScale({2, 3, 1});
    GameObject* f = GameObject::Create("f");
    f->transform()->SetParent(holder->transform(), false);
    ASSERT_TRUE(hero->AddFollowObj("hip", f->transform()));
    ASSERT_TRUE(hero->PlayFollow());
    Frames(1);
    // Hip's (10, 20) is multiplied by the holder's scale of (2, 3): 10 * 2 = 20 and 20 * 3 = 60.
    EXPECT_NEAR(f->transform()->position().x, 20, 1e-3);
    EXPECT_NEAR(f->transform()->position().y, 60, 1e-3);
}

TEST_F(SpineFollowBoneTest, BoneWorldPosReadsSkeletonSpace) {
    SpineCtrl* hero = NewCharacter();
    hero->SetPos(100, 50, 7);
    Frames(1);
    struct Case {
        const char* name;
        GameObject* obj;
        const char* bone;
        Vector3 want;
    };
    GameObject* plain = GameObject::Create("plain");
    // X and Y leave out the character's (100, 50), while Z is its 7. A lookup that fails gives the
    // zero vector.
    const Case cases[] = {
        {"bone", hero->gameObject(), "hand", {10, 31, 7}},
        {"missing bone", hero->gameObject(), "tail", {0, 0, 0}},
        {"no skeleton", plain, "hand", {0, 0, 0}},
        {"no object", nullptr, "hand", {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Vector3 v = SpineUtilTool::GetBoneWorldPos(c.obj, c.bone);
        EXPECT_NEAR(v.x, c.want.x, 1e-3);
        EXPECT_NEAR(v.y, c.want.y, 1e-3);
        EXPECT_NEAR(v.z, c.want.z, 1e-3);
    }
}

}  // namespace
}  // namespace quendra::test
