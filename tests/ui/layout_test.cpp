// Table layout, scroll moves and content pivots, panel corners.
#include <gtest/gtest.h>

#include "engine/ui/ui_scroll_view.h"
#include "engine/ui/ui_table.h"
#include "ui_fixture.h"

namespace quendra {
namespace {

// Compares the positions given by a table and a scroll view with sums worked out from cell sizes,
// padding and pivots. Content runs downwards from the top, so lower rows have negative y, and the
// layout calls are made directly, without running frames.
class LayoutTest : public test::UITest {
protected:
    // A widget's position is that of its pivot. The same cell thus gives different numbers: a
    // centred one is offset by half its size, a top-left one is not.
    GameObject* Cell(Transform* parent, const char* name, int w, int h, UIPivot pivot = UIPivot::Center) {
        auto* go = GameObject::Create(name);
        go->transform()->SetParent(parent, false);
        auto* wd = go->AddComponent<UIWidget>();
        wd->SetDimensions(w, h);
        wd->pivot = pivot;
        return go;
    }
};

TEST_F(LayoutTest, ATableFillsRowsOfItsColumns) {
    auto* t = GameObject::Create("Table");
    auto* table = t->AddComponent<UITable>();
    table->columns = 2;
    table->padding = {1, 2};
    auto* a = Cell(t->transform(), "a", 10, 20);
    auto* b = Cell(t->transform(), "b", 30, 10, UIPivot::TopLeft);
    auto* hidden = Cell(t->transform(), "hidden", 50, 50);
    hidden->SetActive(false);
    auto* c = Cell(t->transform(), "c", 10, 10);
    table->Reposition();
    // Columns 10 and 30 wide, rows 20 and 10 high, each cell padded by (1, 2) on every side.
    EXPECT_EQ(a->transform()->localPosition(), (Vector3{1 + 5, -2 - 10, 0}));
    // The first column takes 10 + 2 = 12, so b's padded corner is at 13. With a top-left pivot no
    // half size is added.
    EXPECT_EQ(b->transform()->localPosition(), (Vector3{10 + 2 + 1, -2, 0}));
    // The hidden child is skipped, so c opens the second row: 24 for the first row, 2 of padding
    // and half its height of 5 give -31.
    EXPECT_EQ(c->transform()->localPosition(), (Vector3{1 + 5, -(20 + 4) - 2 - 5, 0}));
    EXPECT_EQ(table->GetChildList().size(), 3u) << "the inactive child takes no cell";
    table->hideInactive = false;
    EXPECT_EQ(table->GetChildList().size(), 4u);
}

TEST_F(LayoutTest, ScrollMovesKeepTheWindowAndResetLinesUpThePivot) {
    auto* go = GameObject::Create("Scroll");
    auto* panel = go->AddComponent<UIPanel>();
    panel->clipping = UIClipping::SoftClip;
    panel->baseClipRegion = {0, 0, 200, 100};
    auto* view = go->AddComponent<UIScrollView>();
    view->movement = UIScrollMovement::Vertical;
    Cell(go->transform(), "content", 200, 40, UIPivot::TopLeft)->transform()->SetLocalPosition({-100, 0, 0});

    auto c = panel->worldCorners();
    EXPECT_EQ(c[0], (Vector3{-100, -50, 0}));
    EXPECT_EQ(c[2], (Vector3{100, 50, 0}));

    // The move is applied as given in x, even though the view scrolls vertically, while z is
    // dropped. The clip offset takes the opposite of the move, which holds the window still.
    view->MoveRelative({5, 30, 9});
    EXPECT_EQ(go->transform()->localPosition(), (Vector3{5, 30, 0}));
    EXPECT_EQ(panel->clipOffset, (Vector2{-5, -30}));
    c = panel->worldCorners();
    EXPECT_EQ(c[0], (Vector3{-100, -50, 0})) << "the window stays where it is";

    struct Case {
        UIPivot pivot;
        float contentTop;  // in the window's space: the content's top edge after the reset
    };
    // The window reaches from -50 to 50 and the content is 40 high. Aligned at the top its upper
    // edge is at 50, at the bottom -50 + 40 = -10, and in the middle 40 / 2 = 20.
    const Case cases[] = {{UIPivot::TopLeft, 50}, {UIPivot::BottomLeft, -10}, {UIPivot::Left, 20}};
    for (const auto& k : cases) {
        SCOPED_TRACE(static_cast<int>(k.pivot));
        view->contentPivot = k.pivot;
        view->ResetPosition();
        Vector3 min, max;
        ASSERT_TRUE(view->ContentBounds(min, max));
        auto lc = panel->localCorners();
        // Local corners shift with the clip offset. Measuring from the upper corner and adding
        // half the window's height, 50, gives a number that does not depend on the scroll
        // position.
        EXPECT_FLOAT_EQ(max.y - lc[1].y + 50, k.contentTop);
        EXPECT_FLOAT_EQ(go->transform()->localPosition().x, 5) << "a vertical view keeps x";
    }
}

}  // namespace
}  // namespace quendra
