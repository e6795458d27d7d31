// The visible UI size and the root's scaling.
#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace quendra {
namespace {

using test::UITest;

// The visible size is derived from the screen's aspect ratio at the design height: never narrower
// than the design, rounded to whole units and capped at twice the height. The pure computation is
// checked first, then the static sizes that the active UIRoot publishes, and last the root's
// height rules and point conversion. Those static sizes are shared by all roots, so it matters
// which root is active and when the screen changes.
TEST(VisibleSize, ComputedForScreensAgainstA1136x640Design) {
    struct Case {
        const char* name;
        int screenW, screenH;
        UIVisibleSize expected;
    };
    // 2400 x 1080 would give 2400 / 1080 * 640 = 1422 and is capped at 1280. 1024 x 768 would give
    // 853, less than the design width, so 1136 stays.
    const Case cases[] = {
        {"16:9, width rounded up from 1137.78", 1920, 1080, {1138, 640}},
        {"16:9 at 720p", 1280, 720, {1138, 640}},
        {"wide screen capped at twice the height", 2400, 1080, {1280, 640}},
        {"4:3 keeps the design", 2048, 1536, {1136, 640}},
        {"4:3 small keeps the design", 1024, 768, {1136, 640}},
        {"exactly the design aspect", 2272, 1280, {1136, 640}},
        {"no screen yet", 0, 0, {1136, 640}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UIRoot::ComputeVisibleSize(1136, 640, 640, c.screenW, c.screenH), c.expected);
    }
}

TEST_F(UITest, TheActiveRootPublishesItsSizesAndFollowsTheScreen) {
    Screen::SetResolution(1920, 1080);
    auto* first = GameObject::Create("Root A")->AddComponent<UIRoot>();
    // The sizes are published as soon as the component is added, before any frame has run.
    EXPECT_EQ(UIRoot::visibleWidth, 1138);
    EXPECT_EQ(UIRoot::visibleHeight, 640);
    EXPECT_EQ(UIRoot::ManualWidth, 1136);
    EXPECT_EQ(UIRoot::ManualHeight, 640);

    // A second root does not take over while the first one is active.
    auto* second = GameObject::Create("Root B")->AddComponent<UIRoot>();
    second->manualWidth = 960;
    second->manualHeight = 540;
    Frames(1);
    EXPECT_EQ(UIRoot::ManualWidth, 1136);

    Screen::SetResolution(2400, 1080);
    // The active root picks up a changed screen size during a frame.
    Frames(1);
    EXPECT_EQ(UIRoot::visibleWidth, 1280);

    // Deactivation hands over to the second root at once, with no frame in between. Its uncapped
    // width would be 2400 / 1080 * 540 = 1200.
    first->gameObject()->SetActive(false);
    EXPECT_EQ(UIRoot::ManualWidth, 960);
    EXPECT_EQ(UIRoot::ManualHeight, 540);
    EXPECT_EQ(UIRoot::visibleWidth, 1080);  // capped at 2 × 540
}

TEST_F(UITest, ActiveHeightFollowsTheFitRules) {
    auto* root = GameObject::Create("UI Root")->AddComponent<UIRoot>();
    struct Case {
        const char* name;
        UIScaling style;
        bool fitWidth, fitHeight;
        int screenW, screenH, expected;
    };
    // Fitting the width of 1136 on 1024 x 768 needs a height of 1136 * 768 / 1024 = 852. With both
    // fits set, 1920 x 1080 at 1.778 is just wider than the design's 1.775, so the height of 640
    // decides.
    const Case cases[] = {
        {"constrained by height", UIScaling::Constrained, false, true, 1024, 768, 640},
        {"constrained by width on a narrow screen", UIScaling::Constrained, true, false, 1024, 768, 852},
        {"both fits, narrow screen takes the width", UIScaling::Constrained, true, true, 1024, 768, 852},
        {"both fits, wide screen takes the height", UIScaling::Constrained, true, true, 1920, 1080, 640},
        {"flexible is the screen height", UIScaling::Flexible, false, true, 1920, 1080, 1080},
        {"flexible is capped", UIScaling::Flexible, false, true, 3840, 2160, 1536},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        root->scalingStyle = c.style;
        root->fitWidth = c.fitWidth;
        root->fitHeight = c.fitHeight;
        Screen::SetResolution(c.screenW, c.screenH);
        // Read without running a frame, so the height has to follow the new settings and screen
        // size on demand.
        EXPECT_EQ(root->activeHeight(), c.expected);
    }
}

TEST_F(UITest, ScreenPointsMapIntoRootSpaceAndBack) {
    Screen::SetResolution(1920, 1080);
    auto* root = GameObject::Create("UI Root")->AddComponent<UIRoot>();
    // Root space has its origin at the screen's centre, so the middle pixel maps to zero.
    Vector3 centre = root->ScreenToLocal({960, 540});
    EXPECT_FLOAT_EQ(centre.x, 0);
    EXPECT_FLOAT_EQ(centre.y, 0);
    Vector3 corner = root->ScreenToLocal({1920, 1080});
    // Half the width is 960 * 640 / 1080 = 568.89. The mapping uses the exact scale and not the
    // visible width of 1138, whose half would be 569.
    EXPECT_NEAR(corner.x, 568.89f, 0.01f);
    EXPECT_FLOAT_EQ(corner.y, 320);
    Vector2 back = root->LocalToScreen(corner);
    EXPECT_NEAR(back.x, 1920, 0.01f);
    EXPECT_NEAR(back.y, 1080, 0.01f);
}

}  // namespace
}  // namespace quendra
