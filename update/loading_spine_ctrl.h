// LoadingSpineCtrl: the loading screen's own control of its character. It shares SkeletonCtrl
// with the scripts' character control, without what only battle characters need; it adds colour
// tweens of the character's material, and the end of its animation "2" moves the start-up on
// (PlayAnimation3). Not exported to scripts: the loading screen finds it on its character and
// calls it.
#pragma once

#include <string>

#include "engine/core/math.h"
#include "engine/skeleton/skeleton_ctrl.h"
#include "engine/ui/tween.h"

namespace quendra {

class LoadingSpineCtrl : public SkeletonCtrl {
    QUENDRA_COMPONENT(LoadingSpineCtrl)
public:
    static constexpr const char* kResetShader = "Spine/SkeletonNew";

    const std::string mCallClass = "LoadingCtrl";  // events are never forwarded to it
    const std::string mFunName = "HandleEvent";

    // Completion of any track: the end of "2" runs the second closing animation.
    void Complete(TrackEntry& entry) override;
    void Move(Vector3 end, float time);
    void MoveX(float end, float time);
    void SetScale(float x, float y, float z);

    // "_Color" of the mesh renderer's material instance.
    void SetColor(Color c);
    // Main colour from `start` to `end` over `time` seconds.
    void FladeColor(Color start, Color end, float time);
    // From `start` to `end` and back over `time` seconds each, once.
    void PingPongColor(Color start, Color end, float time);
    void ResetColor();

    void OnDestroy() override;

protected:
    void LogMissingAnimation(const std::string& line) const override;

private:
    Color MainColor() const;
    void SetMainColor(Color c);
    // Tweens the main colour, re-applying it through SetColor on every step.
    TweenHandle ColorLeg(Color end, float time);

    TweenHandle colorTween_;
};

void RegisterLoadingSpineCtrl();

}  // namespace quendra
