// Easing curves.
#include "engine/ui/ease.h"

#include <cmath>

namespace quendra {
namespace {
// Maps progress to an eased fraction with closed-form curves; EaseValue settles both ends before
// choosing one, while BounceOut can also be called directly.
constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;

}  // namespace

float BounceOut(float t) {
    // Four pieces of one parabola, each shifted to its own low point: t = 0.5 falls in the second,
    // becomes about -0.045 and gives 0.7656.
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float EaseValue(Ease ease, float t) {
    // Pinning the ends here keeps float rounding in the curves from missing 0 or 1.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return t * (2 - t);
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            float u = 1 - t;
            return 1 - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            float u = 1 - t;
            return 1 - 4 * u * u * u;
        }
        case Ease::InSine: return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine: return std::sin(t * kPi / 2);
        case Ease::InOutSine: return 0.5f * (1 - std::cos(t * kPi));
        // Dips below zero early on: t = 0.5 gives about -0.088, so callers must accept values
        // outside 0..1.
        case Ease::InBack: return t * t * ((kBack + 1) * t - kBack);
        case Ease::OutBack: {
            float u = t - 1;
            return u * u * ((kBack + 1) * u + kBack) + 1;
        }
        case Ease::OutBounce: return BounceOut(t);
    }
    return t;
}

}  // namespace quendra
