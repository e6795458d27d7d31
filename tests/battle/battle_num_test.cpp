/*
 * Checks the floating battle numbers: how a call builds a root with one sprite per character, how
 * the digits appear and fly, and how the number is removed. The manager keeps its state in
 * parallel lists, where one index means the same number throughout, so removal must cut every list
 * alike. The tests step frames of 1/16 s, which binary floats hold exactly, and compare against
 * times and positions worked out by hand. Digit bundles are packed before the manager is created,
 * because its sprites come from them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "battle/battle_num_manager.h"
#include "battle_fixture.h"
#include "engine/core/layer_mask.h"
#include "engine/core/transform.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"

namespace quendra::test {
namespace {

// Frames of 1/16 s: the waiting and flight times add up exactly.
constexpr double kDt = 1.0 / 16;

class BattleNumTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        DigitBundles();
        manager = GameObject::Create("BattleNum")->AddComponent<BattleNumManager>();
    }
    GameObject* Root(int i) const { return manager->allNumBasics.at(i).Get(); }
    GameObject* Digit(int i, int j) const { return manager->realNums.at(i).at(j).Get(); }
    int Visible(int i) const {
        int n = 0;
        for (auto& d : manager->realNums.at(i)) n += d->activeSelf() ? 1 : 0;
        return n;
    }
    // Every parallel list holds one entry per number, and each number's lists one per digit.
    void ExpectAligned() const {
        const size_t n = manager->allNumBasics.size();
        EXPECT_EQ(manager->BasicCntList.size(), n);
        EXPECT_EQ(manager->realNums.size(), n);
        EXPECT_EQ(manager->startPoses.size(), n);
        EXPECT_EQ(manager->allTimes.size(), n);
        EXPECT_EQ(manager->delayCounts.size(), n);
        EXPECT_EQ(manager->isEnemys.size(), n);
        // The index is also held below `n` because Root reads allNumBasics with at(), which throws
        // past the end.
        for (size_t i = 0; i < manager->realNums.size() && i < n; ++i) {
            const size_t digits = manager->realNums[i].size();
            EXPECT_EQ(manager->startPoses[i].size(), digits);
            EXPECT_EQ(manager->allTimes[i].size(), digits);
            EXPECT_EQ(manager->delayCounts[i].size(), digits);
            EXPECT_EQ(static_cast<size_t>(Root(static_cast<int>(i))->transform()->childCount()), digits);
        }
    }
    BattleNumManager* manager = nullptr;
};

TEST_F(BattleNumTest, CreationSetsTheInstanceAndTheTuningValues) {
    EXPECT_EQ(BattleNumManager::mInstance.Get(), manager);
    EXPECT_EQ(manager->mTran.Get(), manager->transform());
    EXPECT_TRUE(manager->mResMgr);
    // A value other than 0.6 and a live number give the second Awake something to undo. It must
    // restore the tuning and destroy the number's objects, not just forget the record.
    manager->ClearTime = 5;
    manager->ShowHurt(1, {}, false);
    Ref<GameObject> up(Root(0));
    manager->Awake();  // scripts may run the creation step again
    EXPECT_FLOAT_EQ(manager->ClearTime, 0.6f);
    EXPECT_EQ(manager->Count(), 0);
    EXPECT_FALSE(up) << "a number without a record would stay on screen for good";
    auto* second = GameObject::Create("Other")->AddComponent<BattleNumManager>();
    EXPECT_EQ(BattleNumManager::mInstance.Get(), second) << "the last one created";
}

TEST_F(BattleNumTest, EachCallMakesARootAndADigitPerCharacter) {
    struct Case {
        const char* name;
        void (*show)(BattleNumManager&, int, Vector3, bool);
        int num;
        Vector3 pos;
        const char* bundle;
        bool onLayer;
        std::vector<std::string> sprites;
    };
    const Case cases[] = {
        {"hurt", [](BattleNumManager& m, int n, Vector3 p, bool e) { m.ShowHurt(n, p, e); }, 1234, {0, 0, 0}, "attnum", true, {"1", "2", "3", "4"}},
        {"negative heal", [](BattleNumManager& m, int n, Vector3 p, bool e) { m.ShowAdd(n, p, e); }, -5, {2, 1, 3}, "addNum", true, {"-", "5"}},
        {"hurt on the default layer", [](BattleNumManager& m, int n, Vector3 p, bool e) { m.ShowHurtUse(n, p, e); }, 70, {-1, 0, 0}, "attnum", false, {"7", "0"}},
    };
    const int battleNum = LayerMask::NameToLayer("BattleNum");
    ASSERT_GE(battleNum, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Running Awake again empties the lists, so each case finds its own number at index 0.
        manager->Awake();
        c.show(*manager, c.num, c.pos, true);
        ASSERT_EQ(manager->Count(), 1);
        ExpectAligned();
        GameObject* root = Root(0);
        EXPECT_EQ(root->name(), "hurts");
        EXPECT_EQ(root->transform()->parent(), manager->transform());
        EXPECT_EQ(root->layer(), c.onLayer ? battleNum : 0);
        EXPECT_EQ(root->transform()->localScale(), Vector3(0.35f, 0.35f, 0.35f));
        // The root is placed at a fixed offset from the given position: the heal at (2, 1, 3)
        // lands at (3, 3.5, 2).
        EXPECT_EQ(root->transform()->localPosition(), Vector3(c.pos.x + 1, c.pos.y + 2.5f, c.pos.z - 1));
        ASSERT_EQ(manager->realNums[0].size(), c.sprites.size());
        for (size_t j = 0; j < c.sprites.size(); ++j) {
            GameObject* d = Digit(0, static_cast<int>(j));
            // Digits are created hidden; the frames that follow switch them on in turn.
            EXPECT_FALSE(d->activeSelf());
            EXPECT_EQ(d->layer(), root->layer());
            // Spacing is in the root's local space, before its scale of 0.35. The third digit of
            // 1234 sits at 1.6 there, which is 0.56 in the parent's space.
            EXPECT_EQ(d->transform()->localPosition(), Vector3(0.8f * static_cast<float>(j), 0, 0));
            EXPECT_EQ(manager->startPoses[0][j], d->transform()->localPosition());
            auto sprite = d->GetComponent<SpriteRenderer>()->sprite;
            ASSERT_TRUE(sprite);
            EXPECT_EQ(sprite, manager->mResMgr->GetMapRes(c.bundle, c.sprites[j])) << "digit " << j;
        }
        // The root is destroyed without telling the manager, whose lists still hold the record
        // until the next Awake clears them.
        World::Get().DestroyImmediate(root);
    }
}

TEST_F(BattleNumTest, DigitsAppearInTurnFlyUntilStopTimeAndTheNumberGoesAtClearTime) {
    manager->ShowHurt(1234, {0, 0, 0}, true);
    Ref<GameObject> root(Root(0));
    constexpr float kPi = std::numbers::pi_v<float>;
    // Expected offset of the first digit, which starts at zero. After 0.25 s of flight it is x =
    // -0.025 and y = sin(0.375 * pi) * 0.1, about 0.092.
    auto flown = [&](float t) { return Vector3(-t * 0.1f, std::sin(t * 1.5f * kPi) * 0.1f, 0); };
    // With 1/16 s frames, the digit waiting 0.1 s shows in frame 2 (0.125 s), the next in frame 4
    // (0.25 s) and the last in frame 5 (0.3125 s). The first has flown 0.25 s by frame 5; one more
    // frame would make 0.3125 s, past the stop at 0.3 s, so it stays put from then on.
    struct Step {
        int frame;
        int visible;
        float firstFlight;  // seconds digit "1" has flown (its position follows)
    };
    // Digit j waits j * 0.1 s; each flies from the frame after it shows, and stops at 0.3 s.
    const Step steps[] = {{1, 1, 0},      {2, 2, 0.0625f}, {3, 2, 0.125f}, {4, 3, 0.1875f},
                          {5, 4, 0.25f},  {6, 4, 0.25f},   {9, 4, 0.25f}};
    int at = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE("frame " + std::to_string(s.frame));
        Frames(s.frame - at, kDt);
        at = s.frame;
        ASSERT_EQ(manager->Count(), 1);
        EXPECT_EQ(Visible(0), s.visible);
        const Vector3 p = Digit(0, 0)->transform()->localPosition();
        EXPECT_NEAR(p.x, flown(s.firstFlight).x, 1e-6);
        EXPECT_NEAR(p.y, flown(s.firstFlight).y, 1e-6);
        // A digit that appears in this very frame has not flown yet and still sits at its start,
        // hence "at most" and not "less than".
        for (int j = 1; j < s.visible; ++j) {
            const Vector3 d = Digit(0, j)->transform()->localPosition();
            EXPECT_LE(d.x, 0.8f * static_cast<float>(j)) << "enemy numbers drift towards -x";
        }
    }
    // The last digit starts at 3 * 0.8 = 2.4, so a smaller x shows that it flew as well.
    EXPECT_LT(Digit(0, 3)->transform()->localPosition().x, 2.4f);
    Frames(1, kDt);  // 10/16 s >= 0.6
    EXPECT_EQ(manager->Count(), 0);
    ExpectAligned();
    EXPECT_FALSE(root) << "the root and its digits are destroyed";
}

TEST_F(BattleNumTest, AClearTimeBelowTheStopTimeRemovesDigitsInFlight) {
    manager->ClearTime = 0.2f;
    manager->ShowAdd(8, {}, false);
    Ref<GameObject> digit(Digit(0, 0));
    // Three frames make 0.1875 s, just under the ClearTime of 0.2. The digit showed in the first
    // of them and so has flown for 0.125 s; the fourth frame reaches 0.25 s and removes it.
    Frames(3, kDt);
    ASSERT_EQ(manager->Count(), 1);
    const float flight = manager->allTimes[0][0];
    EXPECT_GT(flight, 0);
    EXPECT_LT(flight, manager->StopTime);
    EXPECT_GT(digit->transform()->localPosition().x, 0) << "a friendly number drifts towards +x";
    Frames(1, kDt);
    EXPECT_EQ(manager->Count(), 0);
    EXPECT_FALSE(digit);
}

TEST_F(BattleNumTest, NumbersExpiringTogetherLeaveTheRemainingRecordsAligned) {
    // The three numbers have two, three and four digits, so a record left at the wrong index shows
    // up in the list sizes.
    manager->ShowHurt(12, {}, false);
    manager->ShowAdd(345, {}, false);
    Frames(4, kDt);
    manager->ShowHurt(6789, {}, true);  // the survivor: an enemy, so it drifts towards -x
    Ref<GameObject> a(Root(0)), b(Root(1));
    GameObject* survivor = Root(2);
    // The first two have now had 10 frames and the survivor 6, or 0.375 s. Both expire in the same
    // frame, which is where removing one entry could shift the index of the next.
    Frames(6, kDt);  // the first two reach 0.625 s together
    ASSERT_EQ(manager->Count(), 1);
    ExpectAligned();
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
    EXPECT_EQ(Root(0), survivor);
    // Both removed numbers were friendly, so a true flag can only be the survivor's. Its age and
    // its four digits are likewise its own.
    EXPECT_TRUE(manager->isEnemys[0]);
    EXPECT_FLOAT_EQ(manager->BasicCntList[0], 6 * static_cast<float>(kDt));
    EXPECT_EQ(manager->realNums[0].size(), 4u);
    Frames(1, kDt);
    EXPECT_LT(Digit(0, 0)->transform()->localPosition().x, 0) << "its direction is still its own";
    EXPECT_EQ(Visible(0), 4);
}

TEST_F(BattleNumTest, TuningChangesApplyToNumbersOnScreen) {
    manager->ShowHurt(5, {}, false);
    Frames(2, kDt);
    const float before = Digit(0, 0)->transform()->localPosition().x;
    // A position is computed anew from the start, the whole flight time and the current speed.
    // After 0.125 s of flight at speed 1 that is 0.125; adding up steps would give 0.00625 +
    // 0.0625 = 0.06875. Changing the speed therefore makes digits already in flight jump.
    manager->FlySp = 1;
    Frames(1, kDt);
    EXPECT_NEAR(Digit(0, 0)->transform()->localPosition().x, 0.125f * 1, 1e-6);
    EXPECT_GT(Digit(0, 0)->transform()->localPosition().x, before);
}

}  // namespace
}  // namespace quendra::test
