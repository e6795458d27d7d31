// Wheels of scroll lists: the roller's arc, depths and tilt, the round view's scale, pulling an item
// out of the wheel with a drag across the row, and the pulled copy following the pointer.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/pointer_input.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/ui/ui_grid.h"
#include "engine/ui/ui_scroll_view.h"
#include "ui/exports.h"
#include "ui/roller_views.h"
#include "ui/ui_fixture.h"

namespace quendra::test {
namespace {

using Movement = UIScrollMovement;

// These tests build a small scroll list in code, run a counted number of frames and compare an
// item's position, depth, tilt or scale with numbers worked out by hand. View makes the clipping
// view and its content, Item adds children that log the depths they are told, and AddWheel wakes
// the wheel component last, once its settings are in place. Two derived fixtures reuse this one:
// one drives a card with mouse frames, the other a pulled copy with raw pointer input. The
// pointer, the time scale and the copies' camera are global state, so they are reset between
// tests.
class RollerTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        RegisterUIWidgetComponents();
        // The camera is a static shared by all copies. Clearing it makes the first copy of a test
        // look one up again, instead of keeping what an earlier test found.
        RollerItemInstance::mCamera = nullptr;
        PointerInput::Reset();
    }
    void TearDown() override {
        // The drag test changes the global time scale, so it goes back to 1 here before the next
        // test runs its frames.
        Time::SetTimeScale(1);
        PointerInput::Reset();
        UITest::TearDown();
    }

    // A clipping view whose middle is (5, 30) in its own space, with a content object below it.
    Transform* View(Movement movement, bool grid) {
        auto* view = GameObject::Create("View");
        auto* panel = view->AddComponent<UIPanel>();
        panel->clipping = UIClipping::SoftClip;
        panel->baseClipRegion = {5, 30, 400, 200};
        scroll = view->AddComponent<UIScrollView>();
        scroll->movement = movement;
        auto* content = GameObject::Create("Content");
        content->transform()->SetParent(view->transform(), false);
        // The grid selects the layout under test. In a horizontal view the roller bends a content
        // with a grid onto the arc, and shifts one without a grid by the offset over the rate.
        if (grid) content->AddComponent<UIGrid>();
        return content->transform();
    }
    // An item at `pos` in the content's space that records the depths it is told.
    Transform* Item(Transform* content, Vector3 pos) {
        auto* go = GameObject::Create("Item");
        go->transform()->SetParent(content, false);
        go->transform()->SetLocalPosition(pos);
        auto* item = go->AddComponent<ScrollViewRollerItem>();
        depths.emplace_back();
        const size_t i = depths.size() - 1;
        // The lambda holds the index, not a reference to the inner vector: the next Item call may
        // grow `depths` and move its elements, which would leave such a reference dangling.
        item->init([this, i](int d) { depths[i].push_back(d); }, nullptr, 0, 0);
        return go->transform();
    }
    // The state comes in as a plain int and is cast to the type of W's own State field, so the
    // same constants serve both the roller and the round view.
    template <class W>
    W* AddWheel(Transform* content, int state, float roundRate) {
        // Woken after its fields are set, as a template wakes it.
        content->gameObject()->SetActive(false);
        auto* w = content->gameObject()->AddComponent<W>();
        w->State = static_cast<decltype(w->State)>(state);
        w->RoundRate = roundRate;
        content->gameObject()->SetActive(true);
        return w;
    }

    // Belongs to the view made last. A test that calls View in a loop loses sight of the earlier
    // ones here, though they stay in the world.
    UIScrollView* scroll = nullptr;
    // One list per Item call, in order of creation. A test that makes several items takes
    // depths.size() before the call as the index of its own list.
    std::vector<std::vector<int>> depths;
};

// Values for AddWheel's `state`. Up and bottom bend a horizontal row, left and right a column; a
// state of the other axis puts the item on 0 across the list.
constexpr int kLeft = 0, kRight = 1, kUp = 2, kBottom = 3;

// Up gives y = 30 + sqrt(r² - d²) and bottom 30 - sqrt(r² - d²), with depth r - d. With r = 10 and
// x = 11, d is 6 and the root is 8, so y is 38 or 22 and the depth is 4. At d = 10 the item is
// still on the wheel, with depth 0; at 11 it is skipped.
TEST_F(RollerTest, GridRowBendsOntoTheArc) {
    // The middle is at x = 5, y = 30; the wheel's radius is 10.
    const struct {
        const char* name;
        int state;
        float x;  // in the content's space, which is the view's along x
        std::optional<float> y;
        std::optional<int> depth;
        // The quotient is the item's new y in the view over its signed x offset. The content sits
        // at y = -10, so 38 becomes 28 and 22 becomes 12. The factor 5 is the AnglesRate in force
        // when a test sets none.
        float tilt;
    } cases[] = {
        {"at the middle: top of the arc, no tilt", kUp, 5, 40, 10, 0},
        {"6 off", kUp, 11, 38, 4, std::atan(28.0f / 6) * 5 * 180 / 3.14f},
        {"6 off on the other side tilts the other way", kUp, -1, 38, 4, std::atan(28.0f / -6) * 5 * 180 / 3.14f},
        {"bottom: the arc bends down", kBottom, 11, 22, 4, std::atan(12.0f / 6) * 5 * 180 / 3.14f},
        {"a side state puts the item on 0", kLeft, 5, 0, 10, 0},
        {"exactly the radius off", kUp, 15, 30, 0, std::atan(20.0f / 10) * 5 * 180 / 3.14f},
        {"11 off: beyond the wheel, untouched", kUp, 16, std::nullopt, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Transform* content = View(Movement::Horizontal, true);
        const size_t mine = depths.size();  // earlier cases' views keep running beside this one
        Transform* item = Item(content, {c.x, 7, 3});
        AddWheel<ScrollViewRoller>(content, c.state, 10);
        Frames(2);  // the first frame finds the scroll view
        EXPECT_EQ(content->localPosition().y, -10);
        const Vector3 p = item->localPosition();
        EXPECT_EQ(p.x, c.x);
        EXPECT_FLOAT_EQ(p.y, c.y.value_or(7));
        // Placing an item also flattens its z from 3 to 0, so a z still at 3 shows that the item
        // was not written at all.
        EXPECT_EQ(p.z, c.y ? 0 : 3);
        // The angle is read back unwrapped: for 6 off it is about 389.7, and the mirrored item has
        // about -389.7.
        EXPECT_NEAR(item->localEulerAngles().z, c.tilt, 1e-3);
        if (c.depth)
            EXPECT_EQ(depths[mine], (std::vector<int>{*c.depth}));
        else
            EXPECT_TRUE(depths[mine].empty());
    }
}

// With AnglesRate 1 the tilt is about 77.94 degrees using 3.14 and about 77.91 using the exact
// constant. The gap of roughly 0.04 is wide enough for the second check to tell them apart, and
// replacing 3.14 in the roller would fail both checks.
TEST_F(RollerTest, TheTiltUsesThreePointOneFour) {
    Transform* content = View(Movement::Horizontal, true);
    Transform* item = Item(content, {11, 0, 0});
    AddWheel<ScrollViewRoller>(content, kUp, 10)->AnglesRate = 1;
    Frames(2);
    const float radians = std::atan(28.0f / 6);
    EXPECT_NEAR(item->localEulerAngles().z, radians * 180 / 3.14f, 1e-4);
    EXPECT_GT(std::abs(item->localEulerAngles().z - radians * 180 / static_cast<float>(M_PI)), 0.01f);
}

// The distance from the middle along the list is taken from, or added to, the middle across it,
// and the result is divided by the rate. In a row, x = 25 is 20 off 5, so up gives (30 - 20) / 10
// = 1. In a column, y = 64 lies at 60 in the view, 30 off the middle, so right gives (5 - 30) / 4
// = -6.25. There is no radius limit here: 20 off is placed although the rate is 10.
TEST_F(RollerTest, OtherLayoutsShiftByTheOffsetOverTheRate) {
    const struct {
        const char* name;
        Movement movement;
        // Matters for horizontal movement only: the \"column, left\" row has a grid and still
        // expects the plain shift.
        bool grid;
        int state;
        float rate;
        Vector3 start, expected;
    } cases[] = {
        {"row, up", Movement::Horizontal, false, kUp, 10, {25, 7, 1}, {25, (30 - 20) / 10.0f, 0}},
        {"row, bottom", Movement::Horizontal, false, kBottom, 10, {25, 7, 1}, {25, (30 + 20) / 10.0f, 0}},
        {"row, a side state", Movement::Horizontal, false, kRight, 10, {25, 7, 1}, {25, 0, 0}},
        {"column, right", Movement::Vertical, false, kRight, 4, {3, 64, 1}, {(5 - 30) / 4.0f, 64, 0}},
        {"column, left", Movement::Vertical, true, kLeft, 4, {3, 64, 1}, {(5 + 30) / 4.0f, 64, 0}},
        {"column, up", Movement::Vertical, false, kUp, 4, {3, 64, 1}, {0, 64, 0}},
        {"free movement: untouched", Movement::Unrestricted, true, kUp, 10, {25, 7, 1}, {25, 7, 1}},
        {"rate 0 divides nothing: untouched", Movement::Horizontal, false, kUp, 0, {25, 7, 1}, {25, 7, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Transform* content = View(c.movement, c.grid);
        const size_t mine = depths.size();
        // The content sits at y = -rate: the item's place in the view is its own y minus the rate.
        Transform* item = Item(content, c.start);
        AddWheel<ScrollViewRoller>(content, c.state, c.rate);
        Frames(2);
        const Vector3 p = item->localPosition();
        EXPECT_FLOAT_EQ(p.x, c.expected.x);
        EXPECT_FLOAT_EQ(p.y, c.expected.y);
        EXPECT_EQ(p.z, c.expected.z);
        EXPECT_EQ(item->localEulerAngles().z, 0);
        // Only the arc layout tells items a depth; this one sets a position and leaves depth and
        // tilt alone.
        EXPECT_TRUE(depths[mine].empty());
    }
}

// Waking the wheel places the content at y = -rate and z = 0 and keeps x. After that the content's
// y is written again only when RoundRate differs from LastRoundRate, which lets other code move
// the content in between.
TEST_F(RollerTest, ChangingTheRateMovesTheContentOnTheNextFrame) {
    Transform* content = View(Movement::Horizontal, true);
    content->SetLocalPosition({3, 0, 9});
    // At content x = 3 the item is at 48 in the view, 43 off the middle and outside both radii.
    // Once the content is at x = -40 it lies at 5, exactly in the middle, so its depth equals the
    // full radius.
    Item(content, {45, 0, 0});  // off the wheel until the content scrolls
    auto* roller = AddWheel<ScrollViewRoller>(content, kUp, 10);
    EXPECT_EQ(content->localPosition(), (Vector3{3, -10, 0})) << "placed when created";
    Frames(2);
    EXPECT_TRUE(depths[0].empty());
    roller->RoundRate = 20;
    content->SetLocalPosition({-40, 5, 0});  // scrolled meanwhile: x is kept
    Frames(1);
    EXPECT_EQ(content->localPosition(), (Vector3{-40, -20, 0}));
    EXPECT_EQ(roller->LastRoundRate, 20);
    EXPECT_EQ(depths[0], (std::vector<int>{20})) << "the new radius is in force the same frame";
    // The y of 5 is deliberately not -20: if the roller wrote the position each frame, this value
    // would be lost.
    content->SetLocalPosition({-40, 5, 0});
    Frames(1);
    EXPECT_EQ(content->localPosition().y, 5) << "an unchanged rate leaves the content alone";
}

// The scale is 1 - distance / 1260, held at 0 from below: 126 off gives 0.9, 1260 gives 0, and
// 2520 would give -1 without the limit. Only the distance along the movement axis counts, so 500
// on the other axis changes nothing.
TEST_F(RollerTest, RoundViewScalesWithTheDistanceFromTheMiddle) {
    const struct {
        const char* name;
        Movement movement;
        Vector3 at;  // in the view's space; the middle is (5, 30)
        float scale;
    } cases[] = {
        {"at the middle", Movement::Horizontal, {5, 500, 0}, 1},
        {"126 right", Movement::Horizontal, {131, 30, 0}, 0.9f},
        {"126 left", Movement::Horizontal, {-121, 0, 0}, 0.9f},
        {"1260 off: gone", Movement::Horizontal, {1265, 30, 0}, 0},
        {"further: stays gone, not mirrored", Movement::Horizontal, {2525, 30, 0}, 0},
        {"a column measures along y", Movement::Vertical, {900, 156, 0}, 0.9f},
        {"free movement: untouched", Movement::Unrestricted, {131, 30, 0}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Transform* content = View(c.movement, false);
        Transform* item = Item(content, c.at);
        // Starting from 2 makes a result of 1 at the middle prove that the scale was written, and
        // a remaining 2 prove that it was not.
        item->SetLocalScale({2, 2, 2});
        AddWheel<ScrollViewRound>(content, kUp, 10);
        // The column case also shows that this wheel does not shift its content by the rate: at y
        // = -10 the item would be 116 off instead of 126 and miss 0.9.
        Frames(2);
        EXPECT_NEAR(item->localScale().x, c.scale, 1e-6);
        EXPECT_NEAR(item->localScale().y, c.scale, 1e-6);
        EXPECT_EQ(item->localScale().z, c.scale == 2 ? 2 : 1);
        EXPECT_EQ(item->localPosition(), c.at) << "the round view only scales";
    }
}

// Three frames must give exactly one warning. A wheel that stayed enabled would search and log
// again, and the item's unchanged scale and position show that it gave up before touching any
// child.
TEST_F(RollerTest, AWheelWithoutAScrollViewWarnsAndTurnsItselfOff) {
    for (bool round : {false, true}) {
        SCOPED_TRACE(round ? "round" : "roller");
        auto* content = GameObject::Create("Lonely");
        auto* item = GameObject::Create("Item");
        item->transform()->SetParent(content->transform(), false);
        item->transform()->SetLocalPosition({0, 4, 0});
        // Both branches are cast to Component* because the conditional operator needs a common
        // type for two unrelated pointer types.
        Component* wheel = round ? static_cast<Component*>(content->AddComponent<ScrollViewRound>())
                                 : static_cast<Component*>(content->AddComponent<ScrollViewRoller>());
        LogCapture log;
        Frames(3);
        EXPECT_FALSE(wheel->enabled());
        EXPECT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.ContainsPart("UIScrollView")) << ::testing::PrintToString(log.Texts());
        EXPECT_EQ(item->transform()->localScale(), Vector3::one());
        EXPECT_EQ(item->transform()->localPosition(), (Vector3{0, 4, 0}));
    }
}

// Neither situation turns the wheel off or fails; it just places nothing that frame.
TEST_F(RollerTest, AnEmptyContentOrAViewWithoutPanelIsLeftAlone) {
    Transform* content = View(Movement::Horizontal, true);
    auto* roller = AddWheel<ScrollViewRoller>(content, kUp, 10);
    Frames(3);
    EXPECT_TRUE(roller->enabled());
    // With a panel, this item would be lifted to the top of the arc and told depth 10. The panel
    // is destroyed before the next frame, so staying at y = 1 shows the roller stopped for lack of
    // it.
    Transform* item = Item(content, {5, 1, 0});
    World::Get().Destroy(scroll->gameObject()->GetComponent<UIPanel>());
    Frames(2);
    EXPECT_EQ(item->localPosition(), (Vector3{5, 1, 0}));
    EXPECT_TRUE(depths[0].empty());
}

// The card has both a roller item and a UIDragScrollView, so one drag reaches both: the view
// scrolls by it while the item decides whether to leave the wheel.
class RollerItemTest : public RollerTest {
protected:
    // One 60 × 80 card at the screen's middle in a horizontal view; its drags go to the view.
    void SetUp() override {
        RollerTest::SetUp();
        MakeRootAndCamera();
        Transform* root = GameObject::Find("UI Root")->transform();
        Transform* content = View(Movement::Horizontal, false);
        scroll->transform()->SetParent(root, false);
        scroll->gameObject()->GetComponent<UIPanel>()->baseClipRegion = {0, 0, 600, 300};
        auto* card = MakeWidget("Card", content, {0, 0, 0}, 60, 80, 1);
        card->collider = true;
        item = card->gameObject()->AddComponent<ScrollViewRollerItem>();
        card->gameObject()->AddComponent<UIDragScrollView>()->scrollView = scroll;
        Frames(1);
    }
    // The two numbers are the distances from the press that decide a gesture: subX along the row
    // for scrolling, subY across it for pulling. Only the pull function is given, and it records
    // the object it receives.
    void Init(int subX, int subY) {
        item->init(nullptr, [this](GameObject* go) { pulled.push_back(go); }, subX, subY);
    }
    ScrollViewRollerItem* item = nullptr;
    std::vector<GameObject*> pulled;
};

// With both thresholds at 20, whichever is passed first settles the gesture until release. After
// (25, 0) the view owns it, so 40 across pulls nothing. Offsets count from the press: (10, 12)
// then (12, 25) pulls because 25 exceeds 20, although the last step across is only 13.
TEST_F(RollerItemTest, ADragAcrossTheRowPullsTheItemOutAndOneAlongItScrolls) {
    const Vector2 start = ScreenOf({0, 0, 0});
    const struct {
        const char* name;
        float timeScale;
        std::vector<Vector2> moves;  // pointer offsets from the press, one frame each
        int pulls;
        // In the frame that pulls, the view no longer moves: (5, 30) scrolls 0, not 5, and (12,
        // 25) after (10, 12) leaves it at 10.
        float scrolled;  // how far the view moved along x
    } cases[] = {
        {"30 sideways: stays in the wheel, the view scrolls", 1, {{30, 0}}, 0, 30},
        {"30 across: pulled out once, the view stops", 1, {{5, 30}}, 1, 0},
        {"pulled, then further drags pull nothing more", 1, {{5, 30}, {8, 60}, {40, 90}}, 1, 0},
        {"sideways first, then across: the view keeps the gesture", 1, {{25, 0}, {25, 40}}, 0, 25},
        {"not far enough either way: still tracking", 1, {{10, 12}}, 0, 10},
        {"not far enough, then across", 1, {{10, 12}, {12, 25}}, 1, 10},
        {"stopped time still counts", 0, {{5, 30}}, 1, 0},
        {"nearly stopped time is ignored", 0.005f, {{5, 30}}, 0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pulled.clear();
        Init(20, 20);
        // Set before the press so that the whole gesture runs under it. A scale of exactly 0 still
        // pulls, while 0.005 does not.
        Time::SetTimeScale(c.timeScale);
        const float x0 = scroll->transform()->localPosition().x;
        MouseFrame(start, true);
        for (Vector2 m : c.moves) MouseFrame(start + m, true);
        EXPECT_EQ(pulled.size(), static_cast<size_t>(c.pulls));
        if (!pulled.empty()) {
            EXPECT_EQ(pulled[0], item->gameObject());
        }
        // Pulling works by disabling the scroll view, which keeps it from following the rest of
        // the drag; releasing the button enables it again.
        EXPECT_EQ(scroll->enabled(), c.pulls == 0);
        EXPECT_FLOAT_EQ(scroll->transform()->localPosition().x - x0, c.scrolled);
        MouseFrame(start + c.moves.back(), false);
        EXPECT_TRUE(scroll->enabled()) << "the release gives the view back";
        EXPECT_FALSE(item->mPressed);
        EXPECT_FALSE(item->mStarted);
        // The next gesture starts fresh from wherever the view now is.
        scroll->transform()->SetLocalPosition({});
        // The transform and the clip offset are cleared together, which puts the card back under
        // `start` for the press of the next case.
        scroll->gameObject()->GetComponent<UIPanel>()->clipOffset = {};
        Time::SetTimeScale(1);
    }
}

// The item remembers the touch that pressed it and compares it with UICamera::currentTouchID on
// later events. The handlers are called directly so that the test can set that ID itself.
TEST_F(RollerItemTest, OnlyThePressingTouchCounts) {
    Init(20, 20);
    item->OnPress(true);  // the mouse
    EXPECT_EQ(item->mTouchID, UICamera::kMouseTouchId);
    UICamera::currentTouchID = 4;
    UICamera::lastEventPosition = item->lastPos + Vector2{0, 50};
    item->OnDrag({0, 50});
    item->OnPress(false);
    EXPECT_TRUE(item->mPressed) << "another finger neither drags nor releases";
    EXPECT_TRUE(pulled.empty());
    UICamera::currentTouchID = UICamera::kMouseTouchId;
    // The event position is still 50 from the press, past the limit of 20. Only the touch ID has
    // changed since the ignored drag, so it alone explains the pull.
    item->OnDrag({0, 50});
    EXPECT_EQ(pulled.size(), 1u);
}

TEST_F(RollerItemTest, ADisabledItemOrOneWithoutScriptsIgnoresTheGesture) {
    item->SetEnabled(false);
    MouseFrame(ScreenOf({}), true);
    EXPECT_FALSE(item->mPressed);
    // The button has to go up before the item is enabled, or the next frame with it down would be
    // a held button and not a new press.
    MouseFrame(ScreenOf({}), false);
    item->SetEnabled(true);
    item->init(nullptr, nullptr, 20, 20);
    // No functions given: the item is still taken out of the scroll, nothing is called.
    MouseFrame(ScreenOf({}), true);
    MouseFrame(ScreenOf({0, 30, 0}), true);
    EXPECT_FALSE(scroll->enabled());
    // The depth function is null as well, and telling the item a depth must pass without a call.
    item->ChangeDepth(3);
    MouseFrame(ScreenOf({0, 30, 0}), false);
    EXPECT_TRUE(scroll->enabled());
}

// When the component is made it has no parent, so there is no view to find. The lookup must happen
// again by the time of the gesture, or the drag of 25 would have no view to disable.
TEST_F(RollerItemTest, AnItemPutIntoTheListAfterItWasMadeFindsTheView) {
    auto* loose = GameObject::Create("Loose")->AddComponent<ScrollViewRollerItem>();
    EXPECT_EQ(loose->mScrollView.Get(), nullptr);
    loose->transform()->SetParent(item->transform()->parent(), false);
    loose->init(nullptr, nullptr, 20, 20);
    loose->OnPress(true);
    UICamera::lastEventPosition = loose->lastPos + Vector2{0, 25};
    loose->OnDrag({0, 25});
    EXPECT_FALSE(scroll->enabled());
    loose->OnPress(false);
    EXPECT_TRUE(scroll->enabled());
}

class RollerItemInstanceTest : public RollerTest {
protected:
    // Each callback adds a letter to `calls`: s for the start, d for a drag and e for the end. The
    // string thus checks their order as well as their number.
    RollerItemInstance* Copy() {
        auto* go = GameObject::Create("Copy");
        go->transform()->SetParent(GameObject::Find("UI Root")->transform(), false);
        auto* r = go->AddComponent<RollerItemInstance>();
        r->init([this] { calls.push_back('s'); }, [this] { calls.push_back('d'); }, [this] { calls.push_back('e'); });
        return r;
    }
    // An empty `press` only moves the pointer and leaves the button as it was. Exactly one frame
    // follows, so one call is one step of the copy's state.
    void Pointer(Vector2 at, std::optional<bool> press) {
        PointerInput::MovePointer(at);
        if (press) *press ? PointerInput::PressPointer(at) : PointerInput::ReleasePointer(at);
        Frames(1);
    }
    std::string calls;
};

// The press frame both starts and drags, giving \"sd\" and moving the copy at once. The release
// frame only ends: the pointer is at (660, 310), but the copy stays where the last drag put it.
TEST_F(RollerItemInstanceTest, TheCopyFollowsThePointerFromPressToRelease) {
    UICamera* cam = MakeRootAndCamera();
    RollerItemInstance* r = Copy();
    EXPECT_EQ(RollerItemInstance::mCamera.Get(), cam);
    Transform* t = r->transform();
    t->SetLocalPosition({7, 7, 0});
    const struct {
        Vector2 at;
        std::optional<bool> press;
        std::string calls;
        RollerItemState state;
        // Pixel (568, 320) is the root's origin, so (600, 340) becomes (32, 20) and (650, 300)
        // becomes (82, -20).
        Vector3 position;  // in the root's space
    } steps[] = {
        {{600, 340}, std::nullopt, "", RollerItemState::None, {7, 7, 0}},
        {{600, 340}, true, "sd", RollerItemState::HouseDragStart, {32, 20, 0}},
        {{650, 300}, std::nullopt, "sdd", RollerItemState::HouseDragStart, {82, -20, 0}},
        {{660, 310}, false, "sdde", RollerItemState::None, {82, -20, 0}},
        {{700, 310}, std::nullopt, "sdde", RollerItemState::None, {82, -20, 0}},
        {{700, 310}, true, "sddesd", RollerItemState::HouseDragStart, {132, -10, 0}},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        Pointer(steps[i].at, steps[i].press);
        EXPECT_EQ(calls, steps[i].calls);
        EXPECT_EQ(r->mState, steps[i].state);
        EXPECT_EQ(t->localPosition(), steps[i].position);
    }
}

// The camera is found by its tag, \"GuiCamera\", when a copy is made. Without one a copy ignores
// the pointer and keeps state None, even while the button is down.
TEST_F(RollerItemInstanceTest, WithoutATaggedCameraNothingFollows) {
    UICamera* cam = MakeRootAndCamera();
    cam->gameObject()->SetTag("Untagged");
    RollerItemInstance* r = Copy();
    EXPECT_EQ(RollerItemInstance::mCamera.Get(), nullptr);
    Pointer({600, 340}, true);
    EXPECT_EQ(calls, "");
    EXPECT_EQ(r->mState, RollerItemState::None);
    // The next copy finds the camera for every copy; missing functions are skipped.
    cam->gameObject()->SetTag("GuiCamera");
    RollerItemInstance* other = Copy();
    EXPECT_EQ(RollerItemInstance::mCamera.Get(), cam);
    for (RollerItemInstance* i : {r, other}) i->init(nullptr, nullptr, nullptr);
    // No new press happens after the camera is found. Both copies start anyway, so starting
    // depends on the button being held, not on the frame in which it went down.
    Pointer({610, 340}, std::nullopt);  // still held
    for (RollerItemInstance* i : {r, other}) {
        EXPECT_EQ(i->mState, RollerItemState::HouseDragStart);
        EXPECT_EQ(i->transform()->localPosition(), (Vector3{42, 20, 0}));
    }
    Pointer({610, 340}, false);
    for (RollerItemInstance* i : {r, other}) EXPECT_EQ(i->mState, RollerItemState::None);
    EXPECT_EQ(calls, "");
}

}  // namespace
}  // namespace quendra::test
