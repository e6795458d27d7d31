// Easing curves shared by the UI tweeners and the code tweens.
#pragma once

namespace quendra {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    OutBounce,
};

// Maps progress t (clamped to 0..1) through the curve; 0 and 1 map exactly to 0 and 1.
float EaseValue(Ease ease, float t);

// The ease-out bounce over 0..1, unclamped (the actions' curves use it as it is).
float BounceOut(float t);

}  // namespace quendra
