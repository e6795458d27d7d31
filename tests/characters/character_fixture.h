// A small skeleton and a test base with the character components registered.
#pragma once

#include <memory>

#include <nlohmann/json.hpp>

#include "characters/character_components.h"
#include "characters/spine_ctrl.h"
#include "engine/assets/content_components.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/skeleton/skeleton_data_asset.h"
#include "engine/skeleton/skeleton_renderer.h"
#include "framework/shell_context.h"
#include "support/engine_fixture.h"

namespace quendra::test {

// World: hip (10, 20) at 90°; arm (10, 25) at 90° scale (2, 1); hand (10, 31) at 0° scale (1, 2).
inline nlohmann::json CharacterSkeletonJson() {
    // The hip's 90° turns the arm's x of 5 upwards, from y 20 to 25. The arm's scaleX of 2
    // stretches the hand's 3 to 6, giving y 31, and that stretched axis is the hand's own y.
    return nlohmann::json::parse(R"({
      "pages": ["Hero"],
      "bones": [
        {"name": "root"},
        {"name": "hip", "parent": "root", "x": 10, "y": 20, "rotation": 90},
        {"name": "arm", "parent": "hip", "x": 5, "y": 0, "scaleX": 2},
        {"name": "hand", "parent": "arm", "x": 3, "y": 0, "rotation": -90}
      ],
      "slots": [{"name": "body", "bone": "hip", "attachment": "body"}],
      "attachments": {"body": {"body": {"width": 4, "height": 2}}},
      "events": {"hit": {"int": 7}},
      "animations": {
        "attack": {"duration": 0.5, "events": [{"time": 0.25, "name": "hit"}]},
        "idle": {"duration": 1.0}
      }
    })");
}

// Base for character tests, with a fresh skeleton asset for each.
class CharacterTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ShellContext::Reset();
        RegisterContentComponents();
        RegisterCharacterComponents();
        // The counter is static, so it is zeroed before and after each test.
        SkeletonRenderer::mStaticFrame = 0;
        asset = SkeletonDataAsset::FromJson("Hero_SkeletonData", CharacterSkeletonJson());
        ASSERT_TRUE(asset);
    }
    void TearDown() override {
        // Removes a gate a test may have installed, which would otherwise act on later tests.
        SkeletonRenderer::SetUpdateGate(nullptr);
        ShellContext::Reset();
        SkeletonRenderer::mStaticFrame = 0;
        EngineTest::TearDown();
    }
    // A character as the resource manager hands it out: skeleton plus control.
    SpineCtrl* NewCharacter(const std::string& name = "") {
        // On failure this records an error and returns null, so callers should check the result
        // before using it.
        SkeletonAnimation* anim = SkeletonAnimation::NewSkeletonAnimationGameObject(asset, name);
        EXPECT_TRUE(anim);
        return anim ? anim->gameObject()->AddComponent<SpineCtrl>() : nullptr;
    }
    std::shared_ptr<SkeletonDataAsset> asset;
};

}  // namespace quendra::test
