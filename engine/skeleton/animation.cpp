// Sampling animation timelines.
#include "engine/skeleton/animation.h"

#include <algorithm>

#include "engine/skeleton/skeleton.h"

namespace quendra {
namespace {

// Index of the last key at or before `t`, or -1 when `t` is before the first.
template <class K>
int KeyAt(const std::vector<K>& keys, float t) {
    // Poses a skeleton at one moment: each timeline finds its key at or before that time, and bone
    // and colour timelines blend towards the next key. Bone keys are relative to the setup pose,
    // while attachment and colour keys replace the slot's value. Only local values are written, so
    // world transforms must be updated afterwards. The binary search needs keys sorted by time.
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const K& k) { return v < k.time; });
    // With keys at 0, 1 and 2, t = 1 gives 2 - 1 = 1 and t = -0.5 gives 0 - 1 = -1.
    return static_cast<int>(it - keys.begin()) - 1;
}

// The interpolation weight between key i and i + 1 at `t`, 0 for a stepped key or the last one.
template <class K>
float Weight(const std::vector<K>& keys, int i, float t) {
    if (i < 0 || i + 1 >= static_cast<int>(keys.size()) || keys[i].stepped) return 0;
    float span = keys[i + 1].time - keys[i].time;
    // Keys at 1 and 3 with t = 1.5 give 0.5 / 2 = 0.25.
    return span > 0 ? std::clamp((t - keys[i].time) / span, 0.0f, 1.0f) : 0;
}

}  // namespace

void Animation::Apply(Skeleton& skeleton, float time) const {
    auto& bonesOut = skeleton.bones();
    for (const auto& tl : bones) {
        if (tl.keys.empty() || tl.bone < 0 || tl.bone >= static_cast<int>(bonesOut.size())) continue;
        int at = KeyAt(tl.keys, time);
        // Before the first key, index 0 with weight 0 holds the first key's value.
        int i = std::max(0, at);
        float w = at < 0 ? 0 : Weight(tl.keys, i, time);
        const CurveKey& k0 = tl.keys[i];
        const CurveKey& k1 = i + 1 < static_cast<int>(tl.keys.size()) ? tl.keys[i + 1] : k0;
        float a = k0.a + (k1.a - k0.a) * w, b = k0.b + (k1.b - k0.b) * w;
        Bone& bone = bonesOut[tl.bone];
        const BoneData& setup = bone.data();
        switch (tl.kind) {
            // Starting from the setup value, not the current one, keeps repeated calls from
            // accumulating.
            case BoneTimeline::Kind::Rotate: bone.rotation = setup.rotation + a; break;
            case BoneTimeline::Kind::Translate:
                bone.x = setup.x + a;
                bone.y = setup.y + b;
                break;
            case BoneTimeline::Kind::Scale:
                bone.scaleX = setup.scaleX * a;
                bone.scaleY = setup.scaleY * b;
                break;
        }
    }
    auto& slots = skeleton.slots();
    for (const auto& tl : attachments) {
        if (tl.slot < 0 || tl.slot >= static_cast<int>(slots.size())) continue;
        int i = KeyAt(tl.keys, time);
        // Before its first key, or with no keys, an attachment timeline leaves the slot as it is.
        if (i < 0) continue;
        slots[tl.slot].SetAttachment(tl.keys[i].attachment.value_or(std::string()));
    }
    for (const auto& tl : colors) {
        if (tl.keys.empty() || tl.slot < 0 || tl.slot >= static_cast<int>(slots.size())) continue;
        int at = KeyAt(tl.keys, time);
        int i = std::max(0, at);
        float w = at < 0 ? 0 : Weight(tl.keys, i, time);
        const ColorKey& k1 = i + 1 < static_cast<int>(tl.keys.size()) ? tl.keys[i + 1] : tl.keys[i];
        slots[tl.slot].color = Color::Lerp(tl.keys[i].color, k1.color, w);
    }
}

}  // namespace quendra
