// The chat list: the 20 recycled items, their orders and places, the pivots and the load triggers.
#include <gtest/gtest.h>

#include "chat/chat_fixture.h"
#include "engine/ui/ui_panel.h"
#include "engine/ui/ui_table.h"
#include "ui/chat_scroll_view.h"

namespace quendra::test {
namespace {

using Strings = std::vector<std::string>;

// Drives a ChatScrollView over a fixed pool of 20 items and checks which item each call returns,
// where it is placed and when the load callbacks run. View builds the panel, table and items under
// an inactive object and wakes it once ChildTable is set. Tests then add chats at the bottom or
// history at the top; from the 21st call on, the item at the far end is moved and reused. Order
// reads the sequence of the table's children, while Item looks one up by name.
class ChatScrollViewTest : public ChatTest {
protected:
    // Items in a full list are this far apart, so item k of the table's layout has its centre at
    // -40k - 20.
    static constexpr int kItemHeight = 40;

    // A clipping panel holding a one-column table of 20 inactive items 40 high.
    ChatScrollView* View() {
        auto* go = GameObject::Create("Scroll");
        go->SetActive(false);
        auto* panel = go->AddComponent<UIPanel>();
        panel->clipping = UIClipping::SoftClip;
        panel->baseClipRegion = {0, 0, 400, 300};
        auto* table = GameObject::Create("Table");
        table->transform()->SetParent(go->transform(), false);
        table->AddComponent<UITable>()->columns = 1;
        for (int i = 0; i < ChatScrollView::kItemCount; ++i) {
            auto* item = GameObject::Create(std::to_string(i));
            item->transform()->SetParent(table->transform(), false);
            item->AddComponent<UIWidget>()->SetDimensions(300, kItemHeight);
            // Idle items are inactive; the first 20 adds bring them into use before any item is
            // recycled.
            item->SetActive(false);
        }
        auto* view = go->AddComponent<ChatScrollView>();
        view->movement = UIScrollMovement::Vertical;
        view->ChildTable = table->transform();
        go->SetActive(true);
        return view;
    }
    static Strings Order(ChatScrollView& v) {
        Strings out;
        for (Transform* t : v.ChildTable->children()) out.push_back(t->gameObject()->name());
        return out;
    }
    // Works while the items still have their names from View: ReSetChildren renames them all to
    // "-1".
    static Transform* Item(ChatScrollView& v, const std::string& name) { return v.ChildTable->Find(name); }
};

TEST_F(ChatScrollViewTest, NewChatsFillDownwardsThenRecycleTheTop) {
    ChatScrollView* v = View();
    Strings got;
    for (int i = 0; i < 20; ++i) got.push_back(v->AddNewChat()->name());
    Strings first20;
    for (int i = 0; i < 20; ++i) first20.push_back(std::to_string(i));
    EXPECT_EQ(got, first20);
    EXPECT_FALSE(v->startLoop);
    for (int i = 1; i < 20; ++i)
        EXPECT_FLOAT_EQ(Item(*v, std::to_string(i))->localPosition().y,
                        Item(*v, std::to_string(i - 1))->localPosition().y - kItemHeight);

    // The pool is used up, so the 21st chat takes the top item, "0", and puts it 40 below "19".
    // The order becomes 1 to 19, then 0.
    GameObject* again = v->AddNewChat();
    EXPECT_EQ(again->name(), "0");
    EXPECT_TRUE(v->startLoop);
    Strings order(first20.begin() + 1, first20.end());
    order.push_back("0");
    EXPECT_EQ(Order(*v), order);
    EXPECT_FLOAT_EQ(again->transform()->localPosition().y, Item(*v, "19")->localPosition().y - kItemHeight);

    v->SetNoFullPivot();
    // startLoop is true by now, so this call must leave the TopLeft pivot set by the line above.
    v->CheckSetFullPivot();
    EXPECT_EQ(v->contentPivot, UIPivot::TopLeft) << "the pool has wrapped: the pivot stays";
}

TEST_F(ChatScrollViewTest, CheckSetFullPivotActsBeforeThePoolWraps) {
    ChatScrollView* v = View();
    v->AddNewChat();
    v->CheckSetFullPivot();
    EXPECT_EQ(v->contentPivot, UIPivot::BottomLeft);
    // The content's bottom now lines up with the window's.
    Vector3 min, max;
    ASSERT_TRUE(v->ContentBounds(min, max));
    // Corner 0 gives the window's bottom edge and corner 1 its top edge, so the two pivots are
    // checked against opposite ends of the content.
    EXPECT_FLOAT_EQ(min.y, v->panel()->localCorners()[0].y);
    v->SetNoFullPivot();
    ASSERT_TRUE(v->ContentBounds(min, max));
    EXPECT_FLOAT_EQ(max.y, v->panel()->localCorners()[1].y);
}

TEST_F(ChatScrollViewTest, HistoryFillsUpwardsThenRecyclesTheBottom) {
    ChatScrollView* v = View();
    Strings got;
    for (int i = 0; i < 20; ++i) got.push_back(v->AddHistChat()->name());
    Strings down;
    for (int i = 19; i >= 0; --i) down.push_back(std::to_string(i));
    EXPECT_EQ(got, down);

    // The mirror of the chat case: the bottom item, "19", is moved to the top, 40 above "0".
    GameObject* again = v->AddHistChat();
    EXPECT_EQ(again->name(), "19");
    Strings order{"19"};
    for (int i = 0; i < 19; ++i) order.push_back(std::to_string(i));
    EXPECT_EQ(Order(*v), order);
    EXPECT_FLOAT_EQ(again->transform()->localPosition().y, Item(*v, "0")->localPosition().y + kItemHeight);
}

TEST_F(ChatScrollViewTest, InitChatStartsWithTheLastItem) {
    ChatScrollView* v = View();
    GameObject* first = v->InitChat();
    EXPECT_EQ(first->name(), "19");
    EXPECT_TRUE(first->activeSelf());
    EXPECT_EQ(Order(*v).front(), "19");
    // The last child was moved to the front and the rest kept their order, so "18" is now at the
    // end.
    EXPECT_EQ(Order(*v).back(), "18");
}

TEST_F(ChatScrollViewTest, ReSetChildrenEmptiesTheList) {
    ChatScrollView* v = View();
    // 21 chats, one more than the pool, so that startLoop is true and the reset has a flag to
    // clear.
    for (int i = 0; i < 21; ++i) v->AddNewChat();
    v->ReSetChildren();
    EXPECT_FALSE(v->startLoop);
    auto items = v->ChildTable->children();
    ASSERT_EQ(items.size(), 20u);
    for (size_t k = 0; k < items.size(); ++k) {
        EXPECT_FALSE(items[k]->gameObject()->activeSelf());
        EXPECT_EQ(items[k]->gameObject()->name(), "-1");
        // Laid out by the table: one 40-high cell under the other.
        EXPECT_FLOAT_EQ(items[k]->localPosition().y, -kItemHeight * static_cast<float>(k) - kItemHeight / 2.0f);
    }
    // Compared by pointer, because after the reset every item has the same name. The first free
    // item is again the top one.
    EXPECT_EQ(v->AddNewChat(), items[0]->gameObject());
}

TEST_F(ChatScrollViewTest, DragsFarEnoughAskForMoreMessages) {
    ChatScrollView* v = View();
    v->_table->hideInactive = false;  // the list holds idle items too, so the gate shows
    // Lays the table out again now that idle items count too, which gives all 20 their places
    // before any is in use.
    v->ReSetChildren();
    v->MaxDis = 100;
    Strings calls;
    v->onMovetoTop = [&] { calls.push_back("top"); };
    v->onMovetoBottom = [&] { calls.push_back("bottom"); };
    v->AddNewChat();
    // Far beyond MaxDis, so distance alone would allow a call; only the idle items hold it back.
    v->MoveRelative({0, 500, 0});
    EXPECT_TRUE(calls.empty()) << "not every item is in use yet";
    for (int i = 1; i < 20; ++i) v->AddNewChat();
    // The list is full now, so this drag may itself call back. The loop clears calls before each
    // step, which keeps it out of the results.
    v->MoveRelative({0, -500, 0});  // back to the start

    // Items from y -20 (first) to -780 (last); the window's centre starts at 0.
    struct Step {
        int maxDis;
        Vector3 move;
        const char* call;  // nullptr: none
    };
    // The steps share one view and their moves add up, so their order matters. Moving the content
    // up by 50 moves the window's centre down to -50. An upward drag measures to the first item
    // and a downward one to the last: -140 - (-780) = 640.
    const Step steps[] = {
        {100, {0, 50, 0}, nullptr},   // centre -50: the first is 30 above it
        {100, {0, 100, 0}, "bottom"}, // centre -150: 130 above
        {100, {0, 0, 0}, nullptr},    // no vertical move
        {100, {0, -10, 0}, "top"},    // centre -140: the last is 640 below
        {700, {0, -10, 0}, nullptr},  // centre -130: 650 is not far enough
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.move.y);
        calls.clear();
        v->MaxDis = s.maxDis;
        v->MoveRelative(s.move);
        // Compares the whole list, so a step fails if the wrong callback runs, or if one runs
        // twice.
        EXPECT_EQ(calls, s.call ? Strings{s.call} : Strings{});
    }
}

}  // namespace
}  // namespace quendra::test
