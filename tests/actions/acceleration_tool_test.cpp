// The tilt drift, the delayed appearance, and where the device's acceleration comes from.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "action_fixture.h"
#include "actions/acceleration_tool.h"
#include "engine/core/host_bridge_desktop.h"
#include "engine/core/input.h"
#include "engine/core/log.h"

namespace quendra::test {
namespace {
using namespace ActionManager;

// Checks how tilt moves an object, how the tilt reaches Input, and how Delay hides its object. The
// drift tests set an acceleration, tick the world by half a move at a time and compare positions
// with worked values. The input tests go through the host bridge instead, by profile and by
// message, with good and bad text. TearDown clears Input and the bridge because both are
// process-wide and would carry over into the next test.
class TiltTest : public ActionTest {
protected:
    void TearDown() override {
        Input::Reset();
        HostBridge::Set(nullptr);
        ActionTest::TearDown();
    }
    AccelerationTool* NewTool() {
        Transform* t = NewObject("backdrop");
        t->SetLocalPosition({10, 20, 5});
        return t->gameObject()->AddComponent<AccelerationTool>();
    }
    // Frames of 0.15 s: two of them make the tool's 0.3 s move.
    void Frame() { World::Get().Tick(0.15); }
};

TEST_F(TiltTest, TiltsMoveTheObjectFromItsBase) {
    struct Case {
        const char* what;
        Vector3 tilt;
        Vector3 halfway, end;
    };
    // The ends are the base plus the rounded tilt times 200 on x and 112 on y, with z going to 0.
    // For 0.25 and -0.25 the tilt rounds to 0.2 and -0.2, so x is 10 + 40 = 50 and y is 20 - 22.4
    // = -2.4. The halfway values are the means of base and end.
    const Case cases[] = {
        {"below a twentieth rounds to level and stays", {0.04f, 0, 0}, {10, 20, 5}, {10, 20, 5}},
        {"half a g to the right", {0.5f, 0, 0}, {60, 20, 2.5f}, {110, 20, 0}},
        {"a half tenth rounds to even", {0.25f, -0.25f, 0}, {30, 8.8f, 2.5f}, {50, -2.4f, 0}},
        {"beyond one g is one g", {3, -2, 0}, {110, -36, 2.5f}, {210, -92, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh world for each case, so that no tool from the case before reacts to the new
        // tilt.
        World::Shutdown();
        AccelerationTool* tool = NewTool();
        EXPECT_TRUE(tool->isFinish);
        // No frame has run yet, so the base must be taken while the component is being added.
        EXPECT_EQ(tool->basePostion, Vector3(10, 20, 5));
        Input::SetAcceleration(c.tilt);
        Frame();
        Vector3 p = tool->transform()->localPosition();
        EXPECT_NEAR(p.x, c.halfway.x, 1e-4);
        EXPECT_NEAR(p.y, c.halfway.y, 1e-4);
        EXPECT_NEAR(p.z, c.halfway.z, 1e-4);
        Frame();
        EXPECT_EQ(tool->transform()->localPosition(), c.end);
    }
}

TEST_F(TiltTest, SmallChangesAreIgnoredAndLargeOnesRetargetMidMove) {
    AccelerationTool* tool = NewTool();
    Input::SetAcceleration({0.5f, 0, 0});
    Frame();
    Frame();
    EXPECT_EQ(tool->transform()->localPosition(), Vector3(110, 20, 0));
    // 0.52 rounds to the accepted 0.5.
    Input::SetAcceleration({0.52f, 0.04f, 0});
    Frame();
    EXPECT_TRUE(tool->isFinish);
    EXPECT_EQ(tool->lastX, 0.5);
    // 0.6 on x is a new move; half way another change starts from where the object is.
    Input::SetAcceleration({0.6f, 0, 0});
    // 0.6 aims at 10 + 0.6 x 200 = 130, so half way from 110 is 120.
    Frame();
    EXPECT_NEAR(tool->transform()->localPosition().x, 120, 1e-4);
    Input::SetAcceleration({0.6f, 0.5f, 0});
    Frame();
    EXPECT_NEAR(tool->from.x, 120, 1e-4);
    // Targets are measured from the base, not from the current place: y is 20 + 0.5 x 112 = 76,
    // and x keeps its 130.
    EXPECT_EQ(tool->to, Vector3(130, 76, 0));
    Frame();
    EXPECT_EQ(tool->transform()->localPosition(), Vector3(130, 76, 0));
}

TEST_F(TiltTest, TheHostProfileAndTheHostMessageSetTheAcceleration) {
    std::string error;
    auto bridge = DesktopHostBridge::FromText(R"({"device": {"acceleration": [0.5, -0.25, -1]}})", "p.json", error);
    ASSERT_NE(bridge, nullptr) << error;
    // Parsing a profile changes nothing by itself; the acceleration reaches Input when the bridge
    // is installed.
    EXPECT_EQ(Input::acceleration(), Vector3(0, 0, 0));
    HostBridge::Set(std::move(bridge));
    EXPECT_EQ(Input::acceleration(), Vector3(0.5f, -0.25f, -1));

    // The z part may be left out and then becomes 0; the earlier -1 is not kept.
    EXPECT_TRUE(HostBridge::DeliverMessage("SetAcceleration", "0.1,0.2"));
    EXPECT_EQ(Input::acceleration(), Vector3(0.1f, 0.2f, 0));

    LogCapture log;
    // In turn: no text, too few numbers, a part that is no number, too many, a NaN and an empty
    // part.
    for (std::optional<std::string> bad : {std::optional<std::string>(), std::optional<std::string>("1"),
                                           std::optional<std::string>("1,x"), std::optional<std::string>("1,2,3,4"),
                                           std::optional<std::string>("nan,1"), std::optional<std::string>("1,,2")}) {
        SCOPED_TRACE(bad.value_or("(none)"));
        EXPECT_FALSE(HostBridge::DeliverMessage("SetAcceleration", bad));
    }
    // A refused message changes nothing, even where its first number was readable, as in "1,x".
    EXPECT_EQ(Input::acceleration(), Vector3(0.1f, 0.2f, 0));
    EXPECT_TRUE(log.ContainsPart("SetAcceleration needs x,y[,z]"));
    // Other messages still go to the host object (there is none here).
    EXPECT_FALSE(HostBridge::DeliverMessage("OnLogin", "x"));
    EXPECT_TRUE(log.ContainsPart("dropped: no object named"));
}

TEST_F(TiltTest, AProfileWithABadAccelerationIsRefused) {
    // A bare number, too few numbers, a string among them and too many; the error has to name the
    // field in each case.
    for (const char* text : {R"({"device": {"acceleration": 1}})", R"({"device": {"acceleration": [1]}})",
                             R"({"device": {"acceleration": [1, "2"]}})", R"({"device": {"acceleration": [1, 2, 3, 4]}})"}) {
        SCOPED_TRACE(text);
        std::string error;
        EXPECT_EQ(DesktopHostBridge::FromText(text, "p.json", error), nullptr);
        EXPECT_NE(error.find("device.acceleration"), std::string::npos) << error;
    }
}

TEST_F(ActionTest, DelayHidesItsObjectUntilItsTimeIsUp) {
    GameObject* go = GameObject::Create("banner");
    auto* delay = go->AddComponent<Delay>();
    delay->delayTime = 0.5f;
    // The checks fall after 0.1, 0.4 and 0.6 s. None sits on 0.5 s itself, where the rounding of
    // summed frames would decide the result.
    Frames(1, 0.1);
    EXPECT_FALSE(go->activeSelf());
    Frames(3, 0.1);
    EXPECT_FALSE(go->activeSelf());
    Frames(2, 0.1);
    EXPECT_TRUE(go->activeSelf());
}

}  // namespace
}  // namespace quendra::test
