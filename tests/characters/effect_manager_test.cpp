/*
 * Checks the manager that places effects, numbers them, mirrors them and destroys them after a
 * time. The static calls work through EffectManager::Instance, which the fixture expects to be set
 * after one frame. Index holds the next number to give out and mEffectDic maps numbers to objects;
 * both are static, and ClearAll resets them together. Templates come from a mounted folder for
 * ordinary effects and from packed bundles for map effects and skeletons.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "characters/buff_ctrl.h"
#include "characters/character_components.h"
#include "characters/effect_manager.h"
#include "characters/spine_ctrl.h"
#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/skeleton/skeleton_renderer.h"
#include "resources/resource_fixture.h"
#include "skeleton/hero_skeleton.h"

namespace quendra::test {
namespace {

// Runs a call inside the next frame's updates, where a destruction at "the end of the frame" is
// deferred as in the game.
class InFrame : public Component {
    QUENDRA_COMPONENT(InFrame)
public:
    std::function<void()> fn;
    void Update() override {
        // The function is moved out and the member emptied before the call. It therefore runs once
        // only, and the call may set a new fn for a later frame. A moved-from std::function has no
        // defined content, hence the explicit nullptr.
        if (auto f = std::move(fn)) {
            fn = nullptr;
            f();
        }
    }
};

class EffectManagerTest : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        RegisterCharacterComponents();
        // The same JSON serves as the built-in Fire and the bundled Glow, so both have one child
        // on which the layer can be checked.
        const std::string fx = nlohmann::json{{"name", "Fire"}, {"children", {{{"name", "Spark"}}}}}.dump();
        WriteFile(app / "Effect/Prefab/Fire.json", fx);
        ASSERT_TRUE(BuiltinResources::Mount(app.str()));
        // Both bundles are added before Pack, and the resource manager is started only after it.
        Bundle("Hero", {{"Hero_SkeletonData.skel.json", HeroSkeletonJson().dump()}});
        Bundle("Map_fx", {{"Glow.json", fx}});
        Pack();
        Manager();
        manager = GameObject::Create("Effects")->AddComponent<EffectManager>();
        caller = GameObject::Create("Caller")->AddComponent<InFrame>();
        // Gives the new manager a frame to start; the static calls in the tests depend on
        // Instance.
        Frames(1);
        ASSERT_EQ(EffectManager::Instance.Get(), manager);
    }
    void TearDown() override {
        // The gate is static and would outlast the test, so it is emptied before the base fixture
        // tears down.
        SkeletonRenderer::SetUpdateGate(nullptr);
        ResourceTest::TearDown();
    }
    Transform* Root() const { return manager->mRoot.Get(); }
    // Finds the effect just placed, since a new child goes to the end. Gives null when there are
    // no children.
    static GameObject* LastChild(Transform* t) {
        return t->childCount() > 0 ? t->GetChild(t->childCount() - 1)->gameObject() : nullptr;
    }
    // The frame is over before this returns, so fn may capture the test's locals by reference.
    void DuringFrame(std::function<void()> fn) {
        caller->fn = std::move(fn);
        Frames(1);
    }
    TempDir app;
    EffectManager* manager = nullptr;
    InFrame* caller = nullptr;
};

// The number returned is the value Index had before the call. After ClearAll the next effect gets
// 0 again, and the old objects are gone once a frame has passed.
TEST_F(EffectManagerTest, NumbersAreConsecutiveUntilClearAll) {
    EXPECT_EQ(EffectManager::PlayEffect("Effect/Prefab/Fire", {2, 2, 2}), 0);
    EXPECT_EQ(EffectManager::PlayEffect("Effect/Prefab/Fire", {1, 1, 1}), 1);
    ASSERT_EQ(Root()->childCount(), 2);
    EXPECT_FLOAT_EQ(Root()->GetChild(0)->localScale().x, 2);
    // Taken before ClearAll, which empties the table this reference comes from.
    Ref<GameObject> first(EffectManager::mEffectDic.at(0).Get());
    EffectManager::ClearAll();
    Frames(1);
    EXPECT_FALSE(first);
    EXPECT_TRUE(EffectManager::mEffectDic.empty());
    EXPECT_EQ(EffectManager::Index, 0);
    EXPECT_EQ(EffectManager::PlayEffect("Effect/Prefab/Fire", {1, 1, 1}), 0);
}

// Mirroring shows as a local x scale of -1 and needs rotate to be 1. Particle effects are mirrored
// when facing right, skeletons when facing left, so the same arguments give opposite results for
// the two kinds.
TEST_F(EffectManagerTest, MirroringDependsOnTheKindOfEffect) {
    enum Op { kPlay, kToolPlay, kBuff, kSpine, kSpineEffect };
    struct Case {
        const char* name;
        Op op;
        bool left;
        int rotate;
        bool mirrored;
    };
    const Case cases[] = {
        {"Play facing right", kPlay, false, 1, true},
        {"Play facing left", kPlay, true, 1, false},
        {"Play without rotate", kPlay, false, 0, false},
        {"BattleToolPlay facing right", kToolPlay, false, 1, true},
        {"PlayLastBuff facing right", kBuff, false, 1, true},
        {"PlaySpine facing right", kSpine, false, 1, false},
        {"PlaySpine facing left", kSpine, true, 1, true},
        {"PlaySpine without rotate", kSpine, true, 0, false},
        {"PlaySpineEffect facing left", kSpineEffect, true, 1, true},
    };
    GameObject* parent = GameObject::Create("ToolParent");
    const Vector3 pos{1, 2, 3};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* go = nullptr;
        switch (c.op) {
            case kPlay:
                // No frame runs in this test, so the time of 5 s does not pass and the objects of
                // earlier cases stay in place.
                EffectManager::Play(pos, c.left, "Fire", 5, c.rotate);
                go = LastChild(Root());
                break;
            case kToolPlay:
                EffectManager::BattleToolPlay(pos, c.left, "Fire", 5, c.rotate, parent->transform());
                go = LastChild(parent->transform());
                break;
            case kBuff: {
                const int before = EffectManager::Index;
                BuffCtrl* b = EffectManager::PlayLastBuff(pos, c.left, "Fire", c.rotate);
                ASSERT_TRUE(b);
                EXPECT_EQ(EffectManager::Index, before) << "buffs are not numbered";
                go = b->gameObject();
                break;
            }
            case kSpine:
            case kSpineEffect: {
                SpineCtrl* s = c.op == kSpine ? EffectManager::PlaySpine(pos, c.left, "Hero", 5, c.rotate, 9)
                                              : EffectManager::PlaySpineEffect(pos, c.left, "Hero", 5, c.rotate, 9, "attack");
                ASSERT_TRUE(s);
                go = s->gameObject();
                EXPECT_EQ(go->layer(), 9);
                // Index already points at the next number, so the one just given out is Index - 1.
                EXPECT_TRUE(EffectManager::mEffectDic.contains(EffectManager::Index - 1));
                if (c.op == kSpineEffect) {
                    // The animation named in the call runs on track 1 and plays once.
                    auto entry = go->GetComponent<SkeletonAnimation>()->state()->GetCurrent(1);
                    ASSERT_TRUE(entry);
                    EXPECT_EQ(entry->animationName(), "attack");
                    EXPECT_FALSE(entry->loop);
                }
                break;
            }
        }
        ASSERT_TRUE(go);
        // Only the tool variant uses the parent passed in; the others go under the manager's root.
        EXPECT_EQ(go->transform()->parent(), c.op == kToolPlay ? parent->transform() : Root());
        EXPECT_EQ(go->transform()->localPosition(), pos);
        EXPECT_FLOAT_EQ(go->transform()->localScale().x, c.mirrored ? -1 : 1);
    }
}

TEST_F(EffectManagerTest, PlayDestroysAfterItsTimeAndZeroMeansThisFrame) {
    Ref<GameObject> zero, later;
    // Runs inside an update so that the effect with time 0 can still be seen after Play and is
    // gone only when the frame ends. Called between frames, that gap would not be tested.
    DuringFrame([&] {
        EffectManager::Play({}, true, "Fire", 0, 0);
        zero = LastChild(Root());
        EXPECT_TRUE(zero) << "placed";
        EffectManager::Play({}, true, "Fire", 1, 0);
        later = LastChild(Root());
    });
    EXPECT_FALSE(zero) << "gone at the end of the same frame";
    // A scheduled destruction empties the entry at once; the number stays taken.
    EXPECT_FALSE(EffectManager::mEffectDic.at(0));
    EXPECT_FALSE(EffectManager::mEffectDic.at(1));
    // Five frames make 0.625 s, short of the 1 s given to Play; four more bring it to 1.125 s.
    Frames(5, 0.125);
    EXPECT_TRUE(later);
    Frames(4, 0.125);
    EXPECT_FALSE(later);
    // Number 1 has an empty entry by now and 42 was not given out. Both calls must do nothing, and
    // looking up 42 must not add an entry to the table.
    EffectManager::DestroyEffect(1, 0);
    EffectManager::DestroyEffect(42, 0);
    EXPECT_FALSE(EffectManager::mEffectDic.contains(42));
}

// A failed call reports through its return value, -1 for a number and null for an object, and must
// leave Index and the root untouched.
TEST_F(EffectManagerTest, MissingTemplatesPlaceNothingAndUseNoNumber) {
    LogCapture log;
    EffectManager::Play({}, true, "Nope", 1, 1);
    EffectManager::BattleToolPlay({}, true, "Nope", 1, 1, nullptr);
    EXPECT_EQ(EffectManager::PlayMapEffect({}, "map_fx", "Nope", 1, {}, 0), nullptr);
    EXPECT_EQ(EffectManager::PlayEffect("Effect/Prefab/Nope", {1, 1, 1}), -1);
    EXPECT_EQ(EffectManager::PlayLastBuff({}, true, "Nope", 1), nullptr);
    EXPECT_EQ(EffectManager::PlaySpine({}, true, "Nobody", 1, 1, 0), nullptr);
    // The message is joined to the requested name without a space. PlayEffect is given a whole
    // path and logs that path.
    EXPECT_EQ(log.Count("Nopethis prefab is null"), 4u);
    EXPECT_EQ(log.Count("Effect/Prefab/Nopethis prefab is null"), 1u);
    EXPECT_EQ(log.Count("Nobodythis prefab is null"), 1u);
    EXPECT_EQ(EffectManager::Index, 0);
    EXPECT_EQ(Root()->childCount(), 0);
}

// Time 0 means "keep" here, while for Play it means the end of the same frame.
TEST_F(EffectManagerTest, MapEffectsGoOnTheMapLayerAndZeroTimeKeepsThem) {
    Ref<GameObject> kept(EffectManager::PlayMapEffect({1, 2, 0}, "map_fx", "Glow", 0, {0, 0, 90}, 7));
    ASSERT_TRUE(kept);
    Ref<GameObject> timed(EffectManager::PlayMapEffect({}, "map_fx", "Glow", 0.25f, {}, 0));
    const int map = LayerMask::NameToLayer("Map");
    EXPECT_EQ(kept->layer(), map);
    EXPECT_EQ(kept->transform()->GetChild(0)->gameObject()->layer(), map);
    EXPECT_EQ(kept->transform()->localPosition(), (Vector3{1, 2, 0}));
    EXPECT_FLOAT_EQ(kept->transform()->localEulerAngles().z, 90);
    // Map effects have no parent, so ClearAll has to reach them by some other way than the
    // children of the manager's root.
    EXPECT_EQ(kept->transform()->parent(), nullptr);
    EXPECT_EQ(EffectManager::Index, 2);
    // One second in all, four times the 0.25 s given to the timed effect.
    Frames(8, 0.125);
    EXPECT_TRUE(kept);
    EXPECT_FALSE(timed);
    EffectManager::ClearAll();
    Frames(1);
    EXPECT_FALSE(kept);
}

}  // namespace
}  // namespace quendra::test
