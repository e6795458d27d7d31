/*
 * Checks the spring that shakes the battle camera, the tween that shakes a single object, and the
 * component that colours a renderer's material. A camera shake records the rest position, takes
 * one spring step per frame and puts the camera back when its stop falls due. The tests advance
 * frames by hand, often with fixed frame times, so offsets and stop times can be worked out
 * exactly.
 */
#include <gtest/gtest.h>

#include <string>

#include "battle/battle_camera.h"
#include "battle_fixture.h"
#include "engine/core/transform.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"

namespace quendra::test {
namespace {

class BattleCameraTest : public BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        GameObject* go = GameObject::Create("Camera");
        // The rest position is nonzero on every axis, so a stop that returned the camera to the
        // world origin would be noticed.
        go->transform()->SetPosition(kRest);
        cam = go->AddComponent<BattleCameraTools>();
    }
    float OffsetX() const { return cam->transform()->position().x - kRest.x; }
    static constexpr Vector3 kRest{2, 3, -10};
    BattleCameraTools* cam = nullptr;
};

TEST_F(BattleCameraTest, TheSpringStepsOncePerFrameAndTheStopRestoresTheOrigin) {
    EXPECT_FLOAT_EQ(cam->k, 1.2f);
    EXPECT_FLOAT_EQ(cam->fric, 0.2f);
    EXPECT_FLOAT_EQ(cam->force, 1);
    cam->StopShake();  // a stop with no shake running
    EXPECT_EQ(cam->transform()->position(), kRest);
    // The force's direction counts, not its length.
    cam->StartShake({5, 0, 0}, 1, 1.2f, 0.2f, 0.5f);
    // The shake starts with v = 1 and no offset, so frame 1 gives 1 * 0.8 = 0.8. Frame 2 gives
    // (0.8 - 0.8 * 1.2) * 0.8 = -0.128 and an offset of 0.672.
    struct Step {
        float velocity, offset;
    };
    // v += (origin - p) * k; v *= 1 - fric; p += v. The frame time does not enter.
    const Step steps[] = {{0.8f, 0.8f}, {-0.128f, 0.672f}, {-0.74752f, -0.07552f}};
    // Unequal frame times must give the same steps. Together they last about 0.058 s, well before
    // the stop at 0.5 s.
    const double dts[] = {1.0 / 60, 1.0 / 30, 1.0 / 120};
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        Frames(1, dts[i]);
        EXPECT_NEAR(cam->mVelocity.x, steps[i].velocity, 1e-5);
        EXPECT_NEAR(OffsetX(), steps[i].offset, 1e-5);
        EXPECT_FLOAT_EQ(cam->transform()->position().y, kRest.y);
    }
    EXPECT_TRUE(cam->start);
    ASSERT_TRUE(FramesUntil([&] { return !cam->start; }));
    EXPECT_EQ(cam->transform()->position(), kRest);
    Frames(3);
    EXPECT_EQ(cam->transform()->position(), kRest) << "no step after the stop";
}

TEST_F(BattleCameraTest, AShakeDuringAShakeKeepsTheRestPositionAndTheLaterStop) {
    cam->StartShake({1, 0, 0}, 1, 1.2f, 0.2f, 0.25f);
    Frames(2, 0.0625);
    // Two steps leave an offset of 0.672, as traced in the test above. Taking the origin from the
    // current position would now record a wrong one.
    ASSERT_GT(OffsetX(), 0.5f);
    cam->StartShake({0, 1, 0}, 1, 1.2f, 0.2f, 0.5f);  // a second hit while displaced
    EXPECT_EQ(cam->mOriginPosition, kRest);
    Frames(4, 0.0625);  // 0.375 s: past the first shake's stop
    EXPECT_TRUE(cam->start) << "the first shake's stop was replaced";
    // The second stop is due 0.5 s after the second start, which is 0.625 s after the first.
    ASSERT_TRUE(FramesUntil([&] { return !cam->start; }, 20, 0.0625));
    EXPECT_EQ(cam->transform()->position(), kRest);
    // A shake after the stop starts from the rest position too.
    cam->StartShake({1, 0, 0}, 1, 1.2f, 0.2f, 0.1f);
    EXPECT_EQ(cam->mOriginPosition, kRest);
}

TEST_F(BattleCameraTest, ATweenShakeIsLinearFadesAndEndsWhereItBegan) {
    Transform* t = GameObject::Create("Unit")->transform();
    t->SetLocalPosition({1, 2, 0});
    TweenHandle tw = BattleFunc::Shake(t, 0.5f, {0.5f, 0.5f, 0}, 10);
    ASSERT_TRUE(tw);
    EXPECT_EQ(tw->ease(), Ease::Linear);
    EXPECT_FLOAT_EQ(tw->duration(), 0.5f);
    // The tween ends where it began, so movement has to be noted while frames run; the final
    // position alone would also pass for a tween that did nothing.
    bool moved = false;
    ASSERT_TRUE(FramesUntil([&] {
        moved = moved || !(t->localPosition() == Vector3(1, 2, 0));
        return !tw->IsActive();
    }));
    EXPECT_TRUE(moved);
    EXPECT_EQ(t->localPosition(), Vector3(1, 2, 0));
    EXPECT_FALSE(BattleFunc::Shake(nullptr, 0.5f, {1, 1, 0}, 10));
}

TEST_F(BattleCameraTest, ChapterToolsColoursItsOwnMaterialEveryFrame) {
    GameObject* go = GameObject::Create("Chapter");
    auto* mr = go->AddComponent<MeshRenderer>();
    auto shared = std::make_shared<Material>("chapter", Shader::FindOrPlaceholder("Unlit/Color"));
    mr->SetSharedMaterial(shared);
    auto* tool = go->AddComponent<ChapterTools>();
    // The second colour shows that the component follows later changes and does not colour only
    // once.
    for (const Color c : {Color(1, 0, 0, 1), Color(0.2f, 0.4f, 0.6f, 0.5f)}) {
        tool->ShowColor = c;
        Frames(1);
        EXPECT_EQ(mr->material()->GetColor("_Color"), c);
    }
    EXPECT_EQ(shared->GetColor("_Color"), Color(1, 1, 1, 1)) << "the shared material is left alone";
}

}  // namespace
}  // namespace quendra::test
