// Skeleton data: the immutable model shared by every skeleton built from it — bones with their setup
// pose, slots with their region attachments, events, animations, and the atlas pages its
// attachments draw from. The JSON format is described in engine/skeleton/README.md.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"
#include "engine/skeleton/animation.h"

namespace quendra {

struct BoneData {
    int index = 0;
    std::string name;
    int parent = -1;  // always a bone listed earlier
    float length = 0;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

// A textured quad placed relative to its slot's bone.
struct RegionAttachment {
    std::string name;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    float width = 0, height = 0;
    Color color;
    int page = 0;           // index into SkeletonData::pages
    Vector4 uv{0, 0, 1, 1};  // u0, v0, u1, v1 on that page
};

struct SlotData {
    int index = 0;
    std::string name;
    int bone = 0;
    std::string attachment;  // setup attachment, "" for none
    Color color;
    std::map<std::string, RegionAttachment, std::less<>> attachments;
};

struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

class SkeletonData {
public:
    // Null with the reason in `error` for a malformed file.
    static std::shared_ptr<const SkeletonData> FromJson(const nlohmann::json& j, std::string* error = nullptr);

    std::vector<BoneData> bones;  // parents before children
    std::vector<SlotData> slots;  // in draw order
    std::vector<EventData> events;
    std::vector<Animation> animations;
    std::vector<std::string> pages;  // atlas page names: material/texture names by the content's rules
    float width = 0, height = 0;

    int FindBoneIndex(std::string_view name) const;
    int FindSlotIndex(std::string_view name) const;
    const Animation* FindAnimation(std::string_view name) const;
    const EventData* FindEvent(std::string_view name) const;
};

}  // namespace quendra
