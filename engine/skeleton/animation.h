// A skeletal animation: keyed bone rotations, translations and scales, slot attachments and colours,
// and timed events, over a duration in seconds. Keys interpolate linearly unless stepped.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace quendra {

class Skeleton;

struct CurveKey {
    float time = 0;
    float a = 0;  // rotate: degrees added to the setup rotation; translate: x offset; scale: x factor
    float b = 0;  // translate: y offset; scale: y factor
    bool stepped = false;  // hold this value until the next key
};

struct BoneTimeline {
    enum class Kind { Rotate, Translate, Scale };
    int bone = 0;
    Kind kind = Kind::Rotate;
    std::vector<CurveKey> keys;  // by time
};

struct AttachmentKey {
    float time = 0;
    std::optional<std::string> attachment;  // none hides the slot
};

struct AttachmentTimeline {
    int slot = 0;
    std::vector<AttachmentKey> keys;
};

struct ColorKey {
    float time = 0;
    Color color;
    bool stepped = false;
};

struct ColorTimeline {
    int slot = 0;
    std::vector<ColorKey> keys;
};

// An event as it fires: its name and the values the key gives (or the event's defaults).
struct Event {
    std::string name;
    float time = 0;  // within the animation
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

class Animation {
public:
    std::string name;
    float duration = 0;
    std::vector<BoneTimeline> bones;
    std::vector<AttachmentTimeline> attachments;
    std::vector<ColorTimeline> colors;
    std::vector<Event> events;  // by time

    // Poses the keyed bones and slots at `time` (0..duration); unkeyed ones keep their values.
    void Apply(Skeleton& skeleton, float time) const;
};

}  // namespace quendra
