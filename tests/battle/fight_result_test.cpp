/*
 * Checks how the height of a fight result entry is worked out from a reference widget below it.
 * The static helpers, one for the pivot factor and one for the summed offset, are tested alone
 * first. The layouts are then run through the component: a test sets the layout, its reference
 * widget and the request flag, and the next frame writes the height to the widget on the same
 * object.
 */
#include <gtest/gtest.h>

#include <string>

#include "battle/fight_result_tool.h"
#include "battle_fixture.h"
#include "engine/core/transform.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_sprite.h"
#include "engine/ui/ui_widget.h"

namespace quendra::test {
namespace {

TEST(FightResultPivot, FactorsByPivotNumber) {
    // The factor is the share of a widget's height that lies below its pivot: 1 for the top row (0
    // to 2), 0.5 for the middle row and 0 for the bottom row. Numbers outside 0 to 8 count as
    // centred.
    const struct {
        int pivot;
        float factor;
    } cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 0.5f}, {4, 0.5f}, {5, 0.5f},
                 {6, 0}, {7, 0}, {8, 0}, {-1, 0.5f}, {9, 0.5f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(FightResultTool::CalcPivot(c.pivot), c.factor) << c.pivot;
}

class FightResultTest : public BattleTest {
protected:
    // The entry's widget and the tool share one object, since the tool sizes the widget beside it.
    void SetUp() override {
        BattleTest::SetUp();
        GameObject* go = GameObject::Create("Entry");
        entry = go->AddComponent<UIWidget>();
        tool = go->AddComponent<FightResultTool>();
        // The reference widgets lie two levels below the entry: a row at y -60 holding them.
        row = Child(go->transform(), "Row", -60);
    }
    static Transform* Child(Transform* parent, const std::string& name, float y) {
        GameObject* go = GameObject::Create(name);
        // Attaching with false keeps local values, and the local y set next is what the offset sum
        // reads.
        go->transform()->SetParent(parent, false);
        go->transform()->SetLocalPosition({0, y, 0});
        return go->transform();
    }
    template <class W>
    W* Widget(const std::string& name, float y, UIPivot pivot, int height) {
        W* w = Child(row, name, y)->gameObject()->template AddComponent<W>();
        w->pivot = pivot;
        w->height = height;
        return w;
    }
    UIWidget* entry = nullptr;
    FightResultTool* tool = nullptr;
    Transform* row = nullptr;
};

TEST_F(FightResultTest, OffsetSumsTheLocalYsBelowTheParent) {
    Transform* leaf = Child(row, "Leaf", -15.5f);
    // The row's -60 and the leaf's -15.5 add up to -75.5. The parent's own y is left out, so a
    // widget measured from itself gives 0.
    EXPECT_FLOAT_EQ(FightResultTool::FindParent(tool->transform(), leaf), -75.5f);
    EXPECT_FLOAT_EQ(FightResultTool::FindParent(row, leaf), -15.5f);
    EXPECT_FLOAT_EQ(FightResultTool::FindParent(leaf, leaf), 0);
}

TEST_F(FightResultTest, EachLayoutSizesTheEntryOnceAskedThenClearsTheRequest) {
    struct Case {
        const char* name;
        FightResultLevel state;
        UIPivot pivot;
        int height;
        float y;  // below the row
        int expected;
    };
    // Expected height is factor * height, minus the summed offset, plus a margin of 5, or 10 for
    // the third layout. For the first, the offset is -60 - 40 = -100.
    const Case cases[] = {
        // 0 * 40 + 100 + 5
        {"first: bottom-pivoted label", FightResultLevel::Fisrt, UIPivot::Bottom, 40, -40, 105},
        // 1 * 30 + 80 + 5
        {"second: top-pivoted widget", FightResultLevel::Second, UIPivot::TopLeft, 30, -20, 115},
        // 0.5 * 21 + 50 + 10 = 70.5, truncated
        {"third: centred block", FightResultLevel::Third, UIPivot::Center, 21, 10, 70},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        entry->height = 1;
        tool->mState = c.state;
        // Clears the references of the case before, so that a layout reading the wrong one would
        // find nothing.
        tool->LastLabel = nullptr;
        tool->LastWidget = tool->BlockWidget = nullptr;
        switch (c.state) {
            case FightResultLevel::Fisrt: tool->LastLabel = Widget<UILabel>("Label", c.y, c.pivot, c.height); break;
            case FightResultLevel::Second: tool->LastWidget = Widget<UIWidget>("Last", c.y, c.pivot, c.height); break;
            case FightResultLevel::Third: tool->BlockWidget = Widget<UIWidget>("Block", c.y, c.pivot, c.height); break;
        }
        Frames(1);
        EXPECT_EQ(entry->height, 1) << "nothing until asked";
        tool->Calc = true;
        Frames(1);
        EXPECT_EQ(entry->height, c.expected);
        EXPECT_FALSE(tool->Calc);
    }
}

TEST_F(FightResultTest, TheFirstLayoutCentresTheSkillIcon) {
    tool->LastLabel = Widget<UILabel>("Label", -40, UIPivot::Bottom, 40);
    UISprite* icon = Widget<UISprite>("Icon", 0, UIPivot::Center, 20);
    icon->transform()->SetParent(tool->transform(), false);
    icon->transform()->SetLocalPosition({7, 3, 2});
    tool->SkillIcon = icon;
    tool->CalcFirst();
    EXPECT_EQ(entry->height, 105);
    // The icon keeps its x, takes y from half the new height downwards, -105 / 2 = -52.5, and has
    // its z set to 0.
    EXPECT_EQ(icon->transform()->localPosition(), Vector3(7, -52.5f, 0));
}

// Without a reference the height stays, but the request is still cleared, so it is not tried again
// each frame.
TEST_F(FightResultTest, AMissingReferenceLeavesTheEntryAlone) {
    entry->height = 33;
    for (FightResultLevel s : {FightResultLevel::Fisrt, FightResultLevel::Second, FightResultLevel::Third}) {
        tool->mState = s;
        tool->Calc = true;
        Frames(1);
        EXPECT_EQ(entry->height, 33);
        EXPECT_FALSE(tool->Calc);
    }
}

}  // namespace
}  // namespace quendra::test
