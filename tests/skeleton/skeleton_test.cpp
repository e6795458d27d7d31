/*
 * Checks the skeleton code against one shared hero fixture, from parsed data to posed bones.
 * HeroSkeletonJson() goes through SkeletonData::FromJson(), and the resulting read-only data is
 * what a Skeleton poses and an AnimationState plays. Applying animations changes local bone values
 * and slot attachments, and UpdateWorldTransform() carries a changed pose into the world values,
 * so the order is Update(), Apply(), UpdateWorldTransform(). The last test feeds FromJson() small
 * broken documents instead and looks for the reason it gives.
 */
#include <gtest/gtest.h>

#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_data.h"
#include "skeleton/hero_skeleton.h"

namespace quendra::test {
namespace {

std::shared_ptr<const SkeletonData> Hero() {
    std::string error;
    auto d = SkeletonData::FromJson(HeroSkeletonJson(), &error);
    // EXPECT_TRUE rather than ASSERT_TRUE, because googletest's fatal assertions return void and
    // do not compile in a function that returns a value. The parser's message goes into the
    // failure text.
    EXPECT_TRUE(d) << error;
    return d;
}

TEST(SkeletonTest, WorldTransformsComposeDownTheBoneChain) {
    Skeleton s(Hero());
    struct Case {
        const char* bone;
        float x, y, rotation, scaleX, scaleY;
    };
    // The hip stands at (10, 20) turned by 90 degrees, so its x axis points up and the arm's setup
    // x of 5 adds to world y: 20 + 5 = 25.
    const Case cases[] = {
        {"root", 0, 0, 0, 1, 1},
        {"hip", 10, 20, 90, 1, 1},
        {"arm", 10, 25, 90, 2, 1},
        {"hand", 10, 31, 0, 1, 2},
    };
    // No update is called before this loop: a newly built skeleton must already have its world
    // transforms.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bone);
        Bone* b = s.FindBone(c.bone);
        ASSERT_TRUE(b);
        EXPECT_NEAR(b->worldX, c.x, 1e-4);
        EXPECT_NEAR(b->worldY, c.y, 1e-4);
        EXPECT_NEAR(b->WorldRotationX(), c.rotation, 1e-3);
        EXPECT_NEAR(b->WorldScaleX(), c.scaleX, 1e-4);
        EXPECT_NEAR(b->WorldScaleY(), c.scaleY, 1e-4);
    }
    // Moving the skeleton's root moves everything; a mirror flips x.
    s.x = 100;
    // The mirror works about the skeleton's own position: the hand at x 10 lands on 100 - 10 = 90,
    // while its y of 31 stays.
    s.scaleX = -1;
    s.UpdateWorldTransform();
    EXPECT_NEAR(s.FindBone("hand")->worldX, 90, 1e-4);
    EXPECT_NEAR(s.FindBone("hand")->worldY, 31, 1e-4);
}

TEST(SkeletonTest, BoundsCoverEveryVisibleAttachment) {
    Skeleton s(Hero());
    Bounds b = s.GetBounds();
    EXPECT_NEAR(b.min().x, 9, 1e-4);
    EXPECT_NEAR(b.max().x, 11, 1e-4);
    EXPECT_NEAR(b.min().y, 18, 1e-4);
    EXPECT_NEAR(b.max().y, 33, 1e-4) << "the sword is stretched x2 along y by the hand's scale";
    s.FindSlot("weapon")->SetAttachment("");
    EXPECT_NEAR(s.GetBounds().max().y, 22, 1e-4);
    // A name that matches no attachment must leave the slot empty rather than keep the body
    // showing. With the weapon gone as well, the bounds shrink to zero size.
    s.FindSlot("body")->SetAttachment("nothing by that name");
    EXPECT_EQ(s.GetBounds().size, Vector3()) << "nothing visible";
}

TEST(SkeletonTest, SetupPoseUndoesWhatAnimationsLeft) {
    Skeleton s(Hero());
    AnimationState state(s.sharedData());
    // "attack" lasts one second, so the update to 0.5 stops halfway, where the hip has turned 45
    // degrees past its setup 90. "swap" runs on a second track, and one Apply() carries out both.
    ASSERT_TRUE(state.SetAnimation(0, "attack", false));
    ASSERT_TRUE(state.SetAnimation(1, "swap", false));
    state.Update(0.5f);
    state.Apply(s);
    s.UpdateWorldTransform();
    EXPECT_NEAR(s.FindBone("hip")->rotation, 135, 1e-4);
    EXPECT_EQ(s.FindSlot("weapon")->attachment()->name, "axe");

    // Another animation keys other bones only: the hip stays where attack left it...
    state.ClearTracks();
    // The old tracks have to be cleared first, or "attack" on track 0 would still be applied
    // beside "idle" and the hip check below would prove nothing.
    ASSERT_TRUE(state.SetAnimation(1, "idle", true));
    state.Update(1);
    state.Apply(s);
    EXPECT_NEAR(s.FindBone("hip")->rotation, 135, 1e-4);
    EXPECT_NEAR(s.FindBone("arm")->x, 10, 1e-4);
    // ...until the skeleton is reset to its setup pose.
    s.SetToSetupPose();
    s.UpdateWorldTransform();
    // Compared exactly, not within a tolerance: the reset has to bring the setup values back
    // unchanged.
    EXPECT_EQ(s.FindBone("hip")->rotation, 90);
    EXPECT_EQ(s.FindBone("arm")->x, 5);
    EXPECT_EQ(s.FindSlot("weapon")->attachment()->name, "sword");
    EXPECT_EQ(s.FindSlot("weapon")->color, Color(1, 0, 0, 1));
    EXPECT_NEAR(s.FindBone("hand")->worldY, 31, 1e-4);
}

TEST(SkeletonTest, DataDurationsEventsAndPages) {
    auto d = Hero();
    EXPECT_EQ(d->pages, (std::vector<std::string>{"Hero", "Hero2"}));
    EXPECT_FLOAT_EQ(d->FindAnimation("attack")->duration, 1.0f);
    EXPECT_FLOAT_EQ(d->FindAnimation("idle")->duration, 2.0f) << "the last key when none is given";
    EXPECT_FLOAT_EQ(d->FindAnimation("flash")->duration, 0.0f);
    const auto& ev = d->FindAnimation("attack")->events;
    // Fatal on a wrong count, since the next lines index into the list.
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[1].intValue, 7) << "the event's default";
    EXPECT_EQ(ev[2].intValue, 9) << "the key's own value";
    // Pages count from 0, so page 1 is "Hero2".
    EXPECT_EQ(d->slots[1].attachments.at("sword").page, 1);
    EXPECT_FALSE(d->FindAnimation("run"));
}

TEST(SkeletonTest, MalformedDataIsRefusedWithAReason) {
    struct Case {
        const char* name;
        const char* json;
        const char* reason;
    };
    // Each text is valid JSON, as json::parse() would otherwise throw before FromJson() is
    // reached; only the skeleton's own rules are broken. Each case has a single flaw, such as a
    // key at time 2 in an animation whose duration is 1, so the reason to expect is clear.
    const Case cases[] = {
        {"no bones", R"({"bones": []})", "at least one bone"},
        {"child before parent", R"({"bones": [{"name": "root"}, {"name": "a", "parent": "b"}, {"name": "b", "parent": "root"}]})",
         "before its parent"},
        {"two roots", R"({"bones": [{"name": "root"}, {"name": "other"}]})", "only the first bone"},
        {"repeated bone", R"({"bones": [{"name": "root"}, {"name": "root", "parent": "root"}]})", "twice"},
        {"slot on unknown bone", R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "x"}]})", "unknown bone"},
        {"unknown setup attachment", R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root", "attachment": "a"}]})",
         "unknown attachment"},
        {"page not listed", R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
                                "attachments": {"s": {"a": {"page": 2}}}})", "page 2"},
        {"undeclared event", R"({"bones": [{"name": "root"}], "animations": {"a": {"events": [{"time": 0, "name": "boom"}]}}})",
         "undeclared event"},
        {"key after duration", R"({"bones": [{"name": "root"}], "animations": {"a": {"duration": 1,
                                  "bones": {"root": {"rotate": [{"time": 2, "angle": 1}]}}}}})", "after its duration"},
        {"negative time", R"({"bones": [{"name": "root"}], "animations": {"a": {"bones": {"root": {"rotate": [{"time": -1}]}}}}})",
         "negative"},
        {"unknown timeline", R"({"bones": [{"name": "root"}], "animations": {"a": {"bones": {"root": {"shear": []}}}}})", "shear"},
        {"not an object", R"([1])", "JSON object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(SkeletonData::FromJson(nlohmann::json::parse(c.json), &error));
        // Only a fragment of the message is compared, so the wording around it can change freely.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace quendra::test
