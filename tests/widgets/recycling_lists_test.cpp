// The recycling strips and lists: orders and places after recycling, inactive items taken first,
// and when dragging past an end asks the scripts for more.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_panel.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_table.h"
#include "engine/ui/ui_widget.h"
#include "support/engine_fixture.h"
#include "widgets/widget_fixture.h"
#include "ui/exports.h"
#include "ui/recycling_lists.h"

namespace quendra::test {
namespace {

using Names = std::vector<std::string>;

// Builds clipped views over a table of named items and checks which item is reused, where it goes
// and which callbacks run. Item names serve as identities, so an order can be compared as a list
// of strings. The strip tests read the order from the table's children, while the list tests read
// it from the view's own list, which ResetList must fill before items are added or the view is
// moved. Scrolling is simulated by calling MoveRelative directly, with no input events.
class RecyclingListTest : public WidgetTest {
protected:
    // A clipping panel centred on its origin with a table of items named `names`, 100 × 40,
    // placed `step` apart along x (strip) or −y (list); `inactive` lists the indexes left off.
    template <class View>
    View* Make(const Names& names, bool strip, std::vector<int> inactive = {}) {
        auto* go = GameObject::Create("View");
        // The view is kept inactive until its table, movement and items are in place, because it
        // would otherwise wake with nothing to work on.
        go->SetActive(false);
        auto* panel = go->AddComponent<UIPanel>();
        panel->clipping = UIClipping::SoftClip;
        panel->baseClipRegion = {0, 0, 400, 300};
        auto* table = GameObject::Create("Table");
        table->transform()->SetParent(go->transform(), false);
        auto* layout = table->AddComponent<UITable>();
        // One column makes the table stack its items downwards; the strip has no column limit and
        // sorts along x.
        layout->columns = strip ? 0 : 1;
        layout->sorting = strip ? UITableSorting::Horizontal : UITableSorting::Vertical;
        for (size_t i = 0; i < names.size(); ++i) {
            auto* item = GameObject::Create(names[i]);
            item->transform()->SetParent(table->transform(), false);
            item->AddComponent<UIWidget>()->SetDimensions(100, 40);
            // The step equals the item size, 100 wide or 40 high, so neighbours touch without a
            // gap.
            const float at = static_cast<float>(i) * (strip ? 100 : 40);
            item->transform()->SetLocalPosition(strip ? Vector3{at, 0, 0} : Vector3{0, -at, 0});
            // An item that is switched off keeps its place among the children and its position, so
            // indexes still match the names.
            for (int off : inactive)
                if (off == static_cast<int>(i)) item->SetActive(false);
        }
        auto* v = go->AddComponent<View>();
        v->movement = strip ? UIScrollMovement::Horizontal : UIScrollMovement::Vertical;
        v->ChildTable = table->transform();
        go->SetActive(true);
        return v;
    }
    static Names Order(Transform* table) {
        Names out;
        for (Transform* t : table->children()) out.push_back(t->gameObject()->name());
        return out;
    }
    static float X(Transform* table, const std::string& name) { return table->Find(name)->localPosition().x; }
};

// P, Q and R start at 0, 100 and 200. A recycled item goes one item width beyond the end it joins:
// R to 0 − 100 = −100, P to 200 + 100 = 300. Init brings R to the front of the order and shows it
// but leaves it at 200.
TEST_F(RecyclingListTest, StripRecyclingOrdersAndPlaces) {
    const struct {
        const char* name;
        Transform* (FRScrollView::*op)();
        std::string returned;
        Names order;
        float x;  // of the returned item
        bool active;
    } cases[] = {
        {"new chat: R goes left of P", &FRScrollView::AddNewChat, "R", {"R", "P", "Q"}, -100, true},
        {"history: P goes right of R", &FRScrollView::AddHistChat, "P", {"Q", "R", "P"}, 300, true},
        {"init: R first and shown", &FRScrollView::InitChat, "R", {"R", "P", "Q"}, 200, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* v = Make<FRScrollView>({"P", "Q", "R"}, true, {2});
        v->preChildCount = 3;
        // The two recycling calls need a full strip, so R is switched on for them; Init is tested
        // with R still inactive.
        if (c.op != &FRScrollView::InitChat) v->ChildTable->Find("R")->gameObject()->SetActive(true);
        Transform* got = (v->*c.op)();
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->gameObject()->name(), c.returned);
        EXPECT_EQ(Order(v->ChildTable.Get()), c.order);
        EXPECT_FLOAT_EQ(got->localPosition().x, c.x);
        EXPECT_EQ(got->gameObject()->activeSelf(), c.active);
    }
}

// Dragging right looks at the last item and asks through onMovetoBottom; dragging left looks at
// the first and asks through onMovetoTop. R starts 200 from the panel's centre, so a right drag of
// 10 is past a MaxDis of 150 but not 250. P starts at 0, so 10 to the left is already past 5.
TEST_F(RecyclingListTest, StripAsksForMoreOnlyWhenFull) {
    const struct {
        const char* name;
        std::vector<int> inactive;
        bool reset;  // ReSetChildren first: every item inactive
        int maxDis;
        float dx;
        int top, bottom;
    } cases[] = {
        {"right past the last", {}, false, 150, 10, 0, 1},
        {"right within reach", {}, false, 250, 10, 0, 0},
        {"left past the first", {}, false, 5, -10, 1, 0},
        {"no movement", {}, false, 0, 0, 0, 0},
        {"partly filled", {1}, false, 0, 10, 0, 0},
        {"after a reset", {}, true, 0, -10, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* v = Make<FRScrollView>({"P", "Q", "R"}, true, c.inactive);
        // The strip counts as full when this many items are active, here all three. With one
        // inactive, or all of them after a reset, even a MaxDis of 0 asks for nothing.
        v->preChildCount = 3;
        v->MaxDis = c.maxDis;
        int top = 0, bottom = 0;
        v->onMovetoTop = [&] { ++top; };
        v->onMovetoBottom = [&] { ++bottom; };
        if (c.reset) v->ReSetChildren();
        v->MoveRelative({c.dx, 0, 0});
        EXPECT_EQ(top, c.top);
        EXPECT_EQ(bottom, c.bottom);
    }
    // An empty table asks for nothing either.
    auto* empty = Make<FRScrollView>({}, true);
    int calls = 0;
    empty->onMovetoTop = empty->onMovetoBottom = [&] { ++calls; };
    // Large moves in both directions, so that neither end may rely on a first or last item being
    // there.
    empty->MoveRelative({-500, 0, 0});
    empty->MoveRelative({500, 0, 0});
    EXPECT_EQ(calls, 0);
}

// Q is inactive from the start and must still be returned and renamed, so callers get the whole
// set back for reuse.
TEST_F(RecyclingListTest, StripResetHidesAndRenamesEveryItem) {
    auto* v = Make<FRScrollView>({"P", "Q", "R"}, true, {1});
    std::vector<Transform*> got = v->ReSetChildren();
    ASSERT_EQ(got.size(), 3u);
    for (Transform* t : got) {
        EXPECT_EQ(t->gameObject()->name(), "-1");
        EXPECT_FALSE(t->gameObject()->activeSelf());
    }
}

// While an inactive item is left, both calls show one of those instead of moving an active one.
// "2" comes before "4" because it is earlier in the list, and the history call then gets the one
// that remains.
TEST_F(RecyclingListTest, ListTakesInactiveItemsFirst) {
    auto* v = Make<RankScrollView>({"0", "1", "2", "3", "4"}, false, {2, 4});
    v->ResetList(v->ChildTable->children());
    int updates = 0;
    v->onMovetoUpdate = [&] { ++updates; };
    Transform* a = v->AddNewItem();
    EXPECT_EQ(a->gameObject()->name(), "2");
    EXPECT_TRUE(a->gameObject()->activeSelf());
    Transform* b = v->AddHistItem();
    EXPECT_EQ(b->gameObject()->name(), "4");
    // The update callback belongs to recycling, and so far nothing has been recycled.
    EXPECT_EQ(updates, 0);
    Names list;
    for (auto& r : v->list) list.push_back(r->gameObject()->name());
    EXPECT_EQ(list, (Names{"0", "1", "2", "3", "4"})) << "nothing moved";
}

// The moved item is put just one unit beyond the end, enough for the table's vertical sort to
// order it there. The last item is at −4 × 40 = −160, so "0" goes to −161; the first is at 0, so
// "4" goes to 1. The proper spacing comes from the table's later layout. The update callback runs
// for a new item but not for history.
TEST_F(RecyclingListTest, FullListRecyclesAcrossTheEnds) {
    const struct {
        const char* name;
        bool forward;
        std::string returned;
        Names list;
        float y;
        int updates;
    } cases[] = {
        {"new: the first goes below the last", true, "0", {"1", "2", "3", "4", "0"}, -161, 1},
        {"history: the last goes above the first", false, "4", {"4", "0", "1", "2", "3"}, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* v = Make<RankScrollView>({"0", "1", "2", "3", "4"}, false);
        v->ResetList(v->ChildTable->children());
        int updates = 0;
        v->onMovetoUpdate = [&] { ++updates; };
        Transform* got = c.forward ? v->AddNewItem() : v->AddHistItem();
        EXPECT_EQ(got->gameObject()->name(), c.returned);
        EXPECT_FLOAT_EQ(got->localPosition().y, c.y);
        Names list;
        for (auto& r : v->list) list.push_back(r->gameObject()->name());
        EXPECT_EQ(list, c.list);
        EXPECT_EQ(updates, c.updates);
        EXPECT_TRUE(v->_table->repositionNow) << "laid out on the table's next update";
        Frames(1);
        EXPECT_FALSE(v->_table->repositionNow);
    }
}

// Moving up by 25 takes the first item past the MaxDis of 20, and the list then remembers its name
// in lastName. Further moves stay silent while that name is still the first.
TEST_F(RecyclingListTest, ListFiresOncePerFirstItem) {
    auto* v = Make<RankScrollView>({"0", "1", "2", "3", "4"}, false);
    v->ResetList(v->ChildTable->children());
    v->MaxDis = 20;
    int bottom = 0;
    v->onMovetoBottom = [&] { ++bottom; };
    v->MoveRelative({0, 25, 0});
    EXPECT_EQ(bottom, 1);
    EXPECT_EQ(v->lastName, "0");
    v->MoveRelative({0, 5, 0});
    v->MoveRelative({0, 5, 0});
    EXPECT_EQ(bottom, 1) << "the same first item fires once";
    // Recycling "0" to the end makes "1" the first item, and the frame lets the table lay it out
    // before the next move. Its name differs from lastName, so the callback may run again.
    v->AddNewItem();  // "1" is first now, laid out at the top
    Frames(1);
    v->MoveRelative({0, 30, 0});
    EXPECT_EQ(bottom, 2);
    EXPECT_EQ(v->lastName, "1");
}

// With one of three items inactive there is still room to fill, so even moves far beyond both ends
// must not ask for more.
TEST_F(RecyclingListTest, PartlyFilledListNeverFires) {
    auto* v = Make<RankScrollView>({"0", "1", "2"}, false, {2});
    v->ResetList(v->ChildTable->children());
    int calls = 0;
    v->onMovetoTop = v->onMovetoBottom = [&] { ++calls; };
    v->MoveRelative({0, 500, 0});
    v->MoveRelative({0, -1000, 0});
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace quendra::test
