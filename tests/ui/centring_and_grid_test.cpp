// Grid cells, drag start and finish of a scroll view, and centring its content on a child.
#include <gtest/gtest.h>

#include "engine/ui/ui_center_on_child.h"
#include "engine/ui/ui_grid.h"
#include "engine/ui/ui_scroll_view.h"
#include "ui_fixture.h"

namespace quendra {
namespace {

// Exercises a grid that places children in cells, a scroll view that turns presses and drags into
// movement, and a component that centres the child nearest the middle of the window when a drag
// ends. The tests call these methods directly instead of sending pointer input, in the order
// press, move or drag, release, and then read positions and counters.
class CentringAndGridTest : public test::UITest {};

TEST_F(CentringAndGridTest, GridFillsLinesOfEqualCells) {
    // The expected positions are for items 0, 2 and 3, the active ones. Lines grow downwards, and
    // a maxPerLine of 0 sets no limit. In rows of two, item 3 is the third active child: column 2
    // % 2 = 0, row 2 / 2 = 1, so (0, -30).
    const struct {
        const char* name;
        UIGridArrangement arrangement;
        int maxPerLine;
        std::vector<Vector3> expected;
    } cases[] = {
        {"one row", UIGridArrangement::Horizontal, 0, {{0, 0, 0}, {50, 0, 0}, {100, 0, 0}}},
        {"rows of two", UIGridArrangement::Horizontal, 2, {{0, 0, 0}, {50, 0, 0}, {0, -30, 0}}},
        {"columns of two", UIGridArrangement::Vertical, 2, {{0, 0, 0}, {0, -30, 0}, {50, 0, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* go = GameObject::Create("Grid");
        auto* g = go->AddComponent<UIGrid>();
        g->cellWidth = 50;
        g->cellHeight = 30;
        g->arrangement = c.arrangement;
        g->maxPerLine = c.maxPerLine;
        std::vector<Transform*> items;
        for (int i = 0; i < 4; ++i) {
            auto* item = GameObject::Create("Item");
            item->transform()->SetParent(go->transform(), false);
            items.push_back(item->transform());
        }
        items[1]->gameObject()->SetActive(false);  // takes no cell
        g->Reposition();
        EXPECT_EQ(items[0]->localPosition(), c.expected[0]);
        EXPECT_EQ(items[2]->localPosition(), c.expected[1]);
        EXPECT_EQ(items[3]->localPosition(), c.expected[2]);
    }
}

TEST_F(CentringAndGridTest, ADragEndCentresTheNearestChildAndTellsListeners) {
    auto* view = GameObject::Create("View");
    auto* panel = view->AddComponent<UIPanel>();
    panel->clipping = UIClipping::SoftClip;
    // Centre x and y, then width and height: the window reaches from -150 to 150, so the children
    // at -200 and 200 begin outside it.
    panel->baseClipRegion = {0, 0, 300, 100};
    auto* scroll = view->AddComponent<UIScrollView>();
    auto* content = GameObject::Create("Content");
    content->transform()->SetParent(view->transform(), false);
    for (float x : {-200.0f, 0.0f, 200.0f}) {
        auto* item = GameObject::Create("Item");
        item->transform()->SetParent(content->transform(), false);
        item->transform()->SetLocalPosition({x, 0, 0});
    }
    auto* center = content->AddComponent<UICenterOnChild>();
    int started = 0, finished = 0, scriptFinished = 0;
    scroll->onDragStarted.Add([&] { ++started; });
    // Listeners can be attached in two ways, in a list and as a single function; one centring must
    // call both.
    center->finished.Add([&] { ++finished; });
    center->onFinished = [&] { ++scriptFinished; };
    Frames(1);

    scroll->Press(true);
    // The middle child ends up at -130, so the third wins by 70 against 130.
    scroll->MoveRelative({-130, 0, 0});  // the third child is now 70 from the centre
    // A drag of zero length still counts as a drag, and the second one must not announce a start
    // again.
    scroll->Drag({0, 0});
    scroll->Drag({0, 0});
    EXPECT_EQ(started, 1) << "once per press";
    // The release does the centring before it returns, as no frame runs ahead of the checks.
    scroll->Press(false);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(scriptFinished, 1);
    ASSERT_NE(center->centeredObject(), nullptr);
    EXPECT_FLOAT_EQ(center->centeredObject()->localPosition().x, 200);
    // Corners 0 and 2 are opposite, so their mean is the middle of the window. The child keeps its
    // local x of 200 because the view moves, not the item.
    auto c = panel->worldCorners();
    EXPECT_NEAR((c[0].x + c[2].x) / 2, center->centeredObject()->position().x, 1e-3);

    scroll->Press(true);
    scroll->Press(false);  // a press without a drag centres nothing
    EXPECT_EQ(finished, 1);
}

TEST_F(CentringAndGridTest, CustomMovementScalesDrags) {
    auto* view = GameObject::Create("View");
    view->AddComponent<UIPanel>();
    auto* scroll = view->AddComponent<UIScrollView>();
    scroll->movement = UIScrollMovement::Custom;
    scroll->customMovement = {0.5f, 2};
    // Each axis is multiplied by its own factor: 10 * 0.5 = 5 and 10 * 2 = 20. The drag takes
    // effect without a press before it.
    scroll->Drag({10, 10});
    EXPECT_EQ(view->transform()->localPosition(), (Vector3{5, 20, 0}));
}

}  // namespace
}  // namespace quendra
