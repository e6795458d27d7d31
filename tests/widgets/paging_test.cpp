// The accordion's targets and landing, the card stack's drags and snapping, and the depths of a
// centring list.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/ui_center_on_child.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_grid.h"
#include "engine/ui/ui_panel.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_scroll_view.h"
#include "engine/ui/ui_widget.h"
#include "support/engine_fixture.h"
#include "widgets/widget_fixture.h"
#include "ui/exports.h"
#include "ui/paging_components.h"

namespace quendra::test {
namespace {

using Floats = std::vector<float>;

// Drives the paging components through clicks, drags and frames and compares child positions or
// widget depths with exact values. The accordion computes its targets on a click and then moves
// towards them over frames, while the card stack reacts to drag distances and settles when the
// drag ends. The depth tests place items around the middle of a scroll view and follow when depths
// are recalculated. Derived fixtures share the helpers here, and the counter of finished slides
// belongs to the fixture, so a test that builds several accordions resets it between them.
class PagingTest : public WidgetTest {
protected:
    static GameObject* Child(const char* name, Transform* parent) {
        auto* go = GameObject::Create(name);
        go->transform()->SetParent(parent, false);
        return go;
    }
    // All children start at the origin, before the component is added. A director of 0 lays them
    // out along x, and 1 lays them out downwards along y.
    SlidingTable* Accordion(int children, int director = 0) {
        auto* go = GameObject::Create("Accordion");
        for (int i = 0; i < children; ++i) Child("Item", go->transform());
        auto* t = go->AddComponent<SlidingTable>();
        t->director = director;
        t->onSlidingEnd = [this] { ++ends; };
        return t;
    }
    static Floats Along(Transform* parent, bool x = true) {
        Floats out;
        for (Transform* c : parent->children()) out.push_back(x ? c->localPosition().x : c->localPosition().y);
        return out;
    }
    static Floats TargetsAlong(const SlidingTable& t, bool x = true) {
        Floats out;
        for (Vector3 p : t.TargetPosList) out.push_back(x ? p.x : p.y);
        return out;
    }
    int ends = 0;
};

// Clicks count from 1, and 0 closes everything. A closed item takes 10 and an open one 50, so
// opening the second of four gives 0, 10, 10 + 50 = 60 and 70. With none open, each child stands
// 40 beyond its closed place: 40, 50, 60, 70. A refused click leaves the target list empty and
// starts no movement.
TEST_F(PagingTest, SlidingClickTargets) {
    const struct {
        const char* name;
        int children, director, click;
        bool moves;
        Floats targets;  // along x for a row, along y for a column
    } cases[] = {
        {"open the second", 4, 0, 2, true, {0, 10, 60, 70}},
        {"open none: every child pushed", 4, 0, 0, true, {40, 50, 60, 70}},
        {"past the last child", 4, 0, 5, false, {}},
        {"negative", 4, 0, -1, false, {}},
        {"already open (the first at start)", 4, 0, 1, false, {}},
        {"a column goes down", 3, 1, 2, true, {0, -10, -60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SlidingTable* t = Accordion(c.children, c.director);
        t->SlidingClick(c.click);
        EXPECT_EQ(t->needMove, c.moves);
        EXPECT_EQ(TargetsAlong(*t, c.director == 0), c.targets);
    }
}

TEST_F(PagingTest, EveryChildLandsOnItsTargetWhenTheSlideEnds) {
    // At a low frame rate the halving steps are far from done when the time runs out.
    for (double dt : {1.0 / 60, 0.1, 0.25, 0.6}) {
        SCOPED_TRACE(dt);
        ends = 0;
        SlidingTable* t = Accordion(4);
        t->SlidingClick(2);
        ASSERT_TRUE(FramesUntil([&] { return !t->needMove; }, 5, dt));
        // The comparison is exact, so the end of the slide must set the targets themselves; a last
        // halving step would leave a remainder.
        EXPECT_EQ(Along(t->transform()), (Floats{0, 10, 60, 70}));
        EXPECT_EQ(ends, 1);
        // Clicking the open item starts no slide, so the end callback must not run a second time.
        t->SlidingClick(2);  // already open
        EXPECT_FALSE(t->needMove);
        Frames(3, dt);
        EXPECT_EQ(ends, 1);
    }
}

// Resetting in the middle of a slide places the children at once and drops the old targets. With
// the first item open, the second starts at 50 and the others follow 10 apart.
TEST_F(PagingTest, ResetSlidingIsTheLayoutOfTheFirstOpen) {
    SlidingTable* t = Accordion(4);
    t->SlidingClick(3);
    Frames(2);
    t->ResetSliding();
    EXPECT_FALSE(t->needMove);
    EXPECT_EQ(Along(t->transform()), (Floats{0, 50, 60, 70}));
    EXPECT_EQ(ends, 1);
    // The first item counts as open after the reset, so this click is refused. The 40 frames that
    // follow show that the interrupted slide does not resume.
    t->SlidingClick(1);
    EXPECT_FALSE(t->needMove);
    Frames(40);
    EXPECT_EQ(Along(t->transform()), (Floats{0, 50, 60, 70}));
}

// Builds a stack of three cards that is ready to drag: one frame has run, so the page has already
// spread them.
class OverlapPageTest : public PagingTest {
protected:
    // Three cards 100 wide at x = 0 in a container `containerWidth` wide.
    OverlapPage* Cards(bool limit, int containerWidth = 0, UIPivot pivot = UIPivot::Center) {
        // Woken together, as a template wakes: the cards find the page when created.
        auto* go = GameObject::Create("Cards");
        go->SetActive(false);
        go->AddComponent<UIWidget>()->width = containerWidth;
        for (int i = 0; i < 3; ++i) {
            auto* card = Child("Card", go->transform());
            auto* w = card->AddComponent<UIWidget>();
            w->width = 100;
            w->pivot = pivot;
            // The rows differ (0, 7 and 14) so that a test can see the page bring the cards to the
            // first card's y.
            card->transform()->SetLocalPosition({0, static_cast<float>(i) * 7, 0});
            card->AddComponent<DragOverlapPage>();
        }
        auto* p = go->AddComponent<OverlapPage>();
        p->LimitInWidget = limit;
        go->SetActive(true);
        Frames(1);
        return p;
    }
};

// The spacing comes from the card width of 100, which the page keeps in sWidth.
TEST_F(OverlapPageTest, StartSpreadsTheCardsAtTheFirstCardsRow) {
    OverlapPage* p = Cards(false);
    EXPECT_EQ(Along(p->transform()), (Floats{0, 100, 200}));
    EXPECT_EQ(Along(p->transform(), false), (Floats{0, 0, 0}));
    EXPECT_EQ(p->sWidth, 100);
}

// Cards stand between 10 apart when stacked and 100 apart when spread, and the first never moves.
// From 0, 10, 20 a drag of 50 takes the last card to 70 while the second waits at 10; ending the
// drag there puts the last at 10 + 100 = 110. With the limit, a container of 400 stops the left
// drag when the last card's right edge is at 200: its centre is at 150, so both moving cards shift
// by 50. At 800 that edge, 250, is already inside 400.
TEST_F(OverlapPageTest, Drags) {
    const struct {
        const char* name;
        bool limit;
        int containerWidth;
        std::vector<float> drags;
        bool end;
        Floats expected;
    } cases[] = {
        {"left far: fully stacked", false, 0, {-500}, false, {0, 10, 20}},
        {"right pulls the last card only", false, 0, {-500, 50}, false, {0, 10, 70}},
        {"right far: spread again", false, 0, {-500, 900}, false, {0, 100, 200}},
        {"drag end snaps one spacing after the predecessor", false, 0, {-500, 50}, true, {0, 10, 110}},
        {"limit: the last card stops at half the container", true, 400, {-500}, false, {0, 50, 150}},
        {"limit already reached: a left drag moves nothing", true, 800, {-10}, false, {0, 100, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OverlapPage* p = Cards(c.limit, c.containerWidth);
        for (float d : c.drags) p->Drag(d);
        if (c.end) p->DragEnd();
        EXPECT_EQ(Along(p->transform()), c.expected);
    }
}

TEST_F(OverlapPageTest, CardsForwardTheirEventsAndCardsWithoutAPageIgnoreThem) {
    OverlapPage* p = Cards(false);
    auto* first = p->transform()->GetChild(0)->gameObject()->GetComponent<DragOverlapPage>();
    first->OnPress(true);
    EXPECT_TRUE(p->mPressed);
    first->OnDrag({-500, 3});
    Frames(1);
    EXPECT_TRUE(p->mDragging) << "mostly horizontal";
    EXPECT_EQ(Along(p->transform()), (Floats{0, 10, 20}));
    // The last card goes from 20 to 65. No frame runs before the check, so the release itself must
    // snap it to 110.
    first->OnDrag({45, 0});
    first->OnPress(false);
    EXPECT_FALSE(p->mDragging);
    EXPECT_EQ(Along(p->transform()), (Floats{0, 10, 110}));

    // A card with no page above it finds none, and its events and the next frame must pass without
    // effect.
    auto* lone = GameObject::Create("Lone")->AddComponent<DragOverlapPage>();
    EXPECT_EQ(lone->mOverlapPage.Get(), nullptr);
    lone->OnPress(true);
    lone->OnDrag({-10, 0});
    Frames(1);
}

// Builds a horizontal scroll view with a centring grid, where each item holds an inner widget of
// depth 5.
class DargFinishDepthTest : public PagingTest {
protected:
    void Build(std::vector<float> xs) {
        auto* view = GameObject::Create("View");
        view->AddComponent<UIPanel>();
        scroll = view->AddComponent<UIScrollView>();
        scroll->movement = UIScrollMovement::Horizontal;
        auto* g = Child("Grid", view->transform());
        g->AddComponent<UIGrid>();
        center = g->AddComponent<UICenterOnChild>();
        for (float x : xs) {
            auto* item = Child("Item", g->transform());
            item->transform()->SetLocalPosition({x, 0, 0});
            item->AddComponent<UIWidget>();
            auto* inner = Child("Inner", item->transform())->AddComponent<UIWidget>();
            inner->depth = 5;
        }
        // Added last, when the items and the scroll view above them exist for it to find.
        depth = g->AddComponent<DargFinishDepth>();
    }
    // Pairs each item's depth with that of its inner widget, in child order.
    std::vector<std::pair<int, int>> Depths() const {
        std::vector<std::pair<int, int>> out;
        for (Transform* item : depth->transform()->children())
            out.push_back({item->gameObject()->GetComponent<UIWidget>()->depth,
                           item->GetChild(0)->gameObject()->GetComponent<UIWidget>()->depth});
        return out;
    }
    UIScrollView* scroll = nullptr;
    UICenterOnChild* center = nullptr;
    DargFinishDepth* depth = nullptr;
};

TEST_F(DargFinishDepthTest, DepthFallsWithTheDistanceFromTheMiddleAndInnerWidgetsFollow) {
    Build({20.7f, 0, -150, 400});
    Frames(1);
    EXPECT_TRUE(depth->hasFirst);
    using D = std::vector<std::pair<int, int>>;
    EXPECT_EQ(Depths(), (D{{299, 304}, {320, 325}, {170, 175}, {-80, -75}}));

    depth->transform()->GetChild(0)->SetLocalPosition({0, 0, 0});
    Frames(1);
    EXPECT_EQ(Depths()[0], (std::pair{299, 304})) << "not checking before a drag starts";

    // A drag of zero length is enough to start the checks; the next frame then recalculates with
    // the item now in the middle.
    scroll->Press(true);
    scroll->Drag({0, 0});
    EXPECT_TRUE(depth->needCheck);
    Frames(1);
    EXPECT_EQ(Depths()[0], (std::pair{320, 325}));

    // The end of centring stops the checks again.
    center->finished.Execute();
    EXPECT_FALSE(depth->needCheck);
}

// One frame is enough for the first pass when there is a scroll view; here two go by and the depth
// of 7 is still untouched.
TEST_F(DargFinishDepthTest, WithoutAScrollViewItWarnsAndDoesNothing) {
    auto* g = GameObject::Create("Grid");
    g->AddComponent<UIGrid>();
    Child("Item", g->transform())->AddComponent<UIWidget>()->depth = 7;
    auto* d = g->AddComponent<DargFinishDepth>();
    Frames(2);
    EXPECT_FALSE(d->hasFirst);
    EXPECT_EQ(g->transform()->GetChild(0)->gameObject()->GetComponent<UIWidget>()->depth, 7);
}

}  // namespace
}  // namespace quendra::test
