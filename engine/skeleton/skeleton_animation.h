// SkeletonAnimation: a skeleton renderer driven by an animation state. Every Update advances the
// state by the frame's delta x timeScale, poses the skeleton and recomputes its world transforms;
// the late update then rebuilds the mesh.
#pragma once

#include <memory>
#include <string>

#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/skeleton_renderer.h"

namespace quendra {

class SkeletonAnimation : public SkeletonRenderer {
    QUENDRA_COMPONENT(SkeletonAnimation)
public:
    SkeletonAnimation();
    ~SkeletonAnimation() override;

    // Played on track 0 when the component initialises (template field).
    std::string AnimationName;
    bool loop = false;
    float timeScale = 1;

    // Null until initialised with data. Initialize(true) makes a new state (listeners stay with the old).
    AnimationState* state() const { return state_.get(); }
    bool Initialize(bool overwrite) override;

    // A new active object named `name` (the data's name when empty) carrying a MeshRenderer and an
    // initialised SkeletonAnimation; null without usable data.
    static SkeletonAnimation* NewSkeletonAnimationGameObject(const std::shared_ptr<SkeletonDataAsset>& data,
                                                             const std::string& name = "");

    void Update() override;

private:
    std::shared_ptr<AnimationState> state_;  // shared: Update keeps it alive while listeners run
};

}  // namespace quendra
