// Reading skeleton data files.
#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/assets/json_values.h"
#include "engine/skeleton/skeleton_data.h"

namespace quendra {
namespace {

using nlohmann::json;
namespace jv = json_values;

// Turns a skeleton's JSON into the shared model, resolving names to indices as it goes. FromJson
// runs Read, which fills pages, bones, slots, attachments, events and animations in that order,
// because later steps look up names stored by earlier ones. A broken rule throws Bad, which
// FromJson turns into null plus a message, so a half-filled model never reaches the caller.
// Positions and sizes are multiplied by the file's scale while reading; rotations and scale
// factors are kept as written.
struct Bad : std::runtime_error {
    using std::runtime_error::runtime_error;
};

const json& Member(const json& j, const char* key) {
    static const json kNull;
    auto it = j.find(key);
    return it == j.end() ? kNull : *it;
}

// A member that must be an object (or array) to be read; an empty one stands in otherwise.
const json& Obj(const json& j, const char* key) {
    static const json kEmpty = json::object();
    const json& m = Member(j, key);
    return m.is_object() ? m : kEmpty;
}
// A member of the wrong type counts as empty here, so optional lists such as "slots" are simply
// skipped. "bones" is read through Member instead, since it must be present.
const json& Arr(const json& j, const char* key) {
    static const json kEmpty = json::array();
    const json& m = Member(j, key);
    return m.is_array() ? m : kEmpty;
}

std::string Name(const json& j, const char* what) {
    // The order of the tests matters: each one makes the next legal, as reading a missing key of a
    // const object is undefined and get on a non-string throws.
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
        throw Bad(std::string(what) + " without a name");
    return j["name"].get<std::string>();
}

// Absent or null means white, which leaves the result unchanged when colours are multiplied
// together for the mesh. A value that is present but unreadable is an error, with `owner` naming
// the culprit in the message.
Color ColorOf(const json& j, const char* key, const std::string& owner) {
    const json& c = Member(j, key);
    if (c.is_null()) return Color::white();
    auto v = jv::ToColor(c);
    if (!v) throw Bad(owner + ": colour is not [r,g,b,a] or hexadecimal");
    return *v;
}

RegionAttachment ReadRegion(const std::string& name, const json& j, float scale, size_t pages) {
    if (!j.is_object()) throw Bad("attachment " + name + " is not an object");
    RegionAttachment r;
    r.name = name;
    r.x = jv::Float(j, "x", 0) * scale;
    r.y = jv::Float(j, "y", 0) * scale;
    r.rotation = jv::Float(j, "rotation", 0);
    r.scaleX = jv::Float(j, "scaleX", 1);
    r.scaleY = jv::Float(j, "scaleY", 1);
    r.width = jv::Float(j, "width", 0) * scale;
    r.height = jv::Float(j, "height", 0) * scale;
    r.color = ColorOf(j, "color", "attachment " + name);
    r.page = jv::Int(j, "page", 0);
    // With two pages listed, 0 and 1 pass and 2 is refused. A file that lists no pages may still
    // use page 0, the default, but no other.
    if (r.page < 0 || (pages > 0 && r.page >= static_cast<int>(pages)) || (pages == 0 && r.page != 0))
        throw Bad("attachment " + name + " draws from page " + std::to_string(r.page) + ", which is not listed");
    // Without "uv" the region keeps its default of 0,0,1,1, the whole page.
    if (auto uv = Member(j, "uv"); !uv.is_null()) {
        auto v = jv::ToVector(uv);
        if (!v) throw Bad("attachment " + name + ": uv is not [u0,v0,u1,v1]");
        r.uv = *v;
    }
    return r;
}

// Reads one timeline's keys: the time is handled here for each key type, and `fill` reads the
// remaining members into the key. An empty array gives an empty timeline.
template <class K, class F>
std::vector<K> ReadKeys(const json& arr, const std::string& owner, F&& fill) {
    if (!arr.is_array()) throw Bad(owner + ": keys are not an array");
    std::vector<K> keys;
    for (const auto& k : arr) {
        if (!k.is_object()) throw Bad(owner + ": a key is not an object");
        K key;
        key.time = jv::Float(k, "time", 0);
        if (key.time < 0) throw Bad(owner + ": negative key time");
        fill(k, key);
        keys.push_back(std::move(key));
    }
    // Files may list keys in any order. Sorting puts the latest key at the back, which LastKeyTime
    // relies on, and the stable sort keeps keys of equal time in file order.
    std::stable_sort(keys.begin(), keys.end(), [](const K& a, const K& b) { return a.time < b.time; });
    return keys;
}

// Looks only at the back of each timeline, so the keys must already be sorted. With a rotation
// ending at 0.8 and an event at 1.2 the result is 1.2; with no keys at all it is 0.
float LastKeyTime(const Animation& a) {
    float t = 0;
    for (const auto& tl : a.bones)
        if (!tl.keys.empty()) t = std::max(t, tl.keys.back().time);
    for (const auto& tl : a.attachments)
        if (!tl.keys.empty()) t = std::max(t, tl.keys.back().time);
    for (const auto& tl : a.colors)
        if (!tl.keys.empty()) t = std::max(t, tl.keys.back().time);
    for (const auto& e : a.events) t = std::max(t, e.time);
    return t;
}

// Needs the bones, slots and events of `d` to be complete, since timelines refer to them by name
// and an unknown name fails the whole file.
Animation ReadAnimation(const SkeletonData& d, const std::string& name, const json& j, float scale) {
    if (!j.is_object()) throw Bad("animation " + name + " is not an object");
    Animation a;
    a.name = name;
    const std::string owner = "animation " + name;
    for (auto& [boneName, lines] : Obj(j, "bones").items()) {
        int bone = d.FindBoneIndex(boneName);
        if (bone < 0) throw Bad(owner + " keys the unknown bone " + boneName);
        if (!lines.is_object()) throw Bad(owner + ": timelines of bone " + boneName + " are not an object");
        for (auto& [kind, keys] : lines.items()) {
            BoneTimeline tl;
            tl.bone = bone;
            // `def` is what a missing x or y means: 0 for an offset, 1 for a scale factor.
            // `posScale` stays 1 except for translations, the only bone keys that are distances.
            float def = 0, posScale = 1;
            if (kind == "rotate") tl.kind = BoneTimeline::Kind::Rotate;
            else if (kind == "translate") tl.kind = BoneTimeline::Kind::Translate, posScale = scale;
            else if (kind == "scale") tl.kind = BoneTimeline::Kind::Scale, def = 1;
            else throw Bad(owner + ": unknown bone timeline " + kind);
            bool rotate = tl.kind == BoneTimeline::Kind::Rotate;
            // Rotation keeps its angle in `a`; the other kinds keep x in `a` and y in `b`. With a
            // file scale of 0.5, a translate key of x 40 is stored as 20, while a scale key
            // without x is stored as 1.
            tl.keys = ReadKeys<CurveKey>(keys, owner, [&](const json& k, CurveKey& key) {
                key.a = (rotate ? jv::Float(k, "angle", 0) : jv::Float(k, "x", def)) * posScale;
                key.b = jv::Float(k, "y", def) * posScale;
                key.stepped = jv::String(k, "curve") == "stepped";
            });
            a.bones.push_back(std::move(tl));
        }
    }
    for (auto& [slotName, lines] : Obj(j, "slots").items()) {
        int slot = d.FindSlotIndex(slotName);
        if (slot < 0) throw Bad(owner + " keys the unknown slot " + slotName);
        if (!lines.is_object()) throw Bad(owner + ": timelines of slot " + slotName + " are not an object");
        for (auto& [kind, keys] : lines.items()) {
            if (kind == "attachment") {
                // A key with a missing or null name is accepted and leaves the key's attachment at
                // its default.
                AttachmentTimeline tl{slot, ReadKeys<AttachmentKey>(keys, owner, [&](const json& k, AttachmentKey& key) {
                                          if (k.contains("name") && k["name"].is_string())
                                              key.attachment = k["name"].get<std::string>();
                                      })};
                a.attachments.push_back(std::move(tl));
            } else if (kind == "color") {
                ColorTimeline tl{slot, ReadKeys<ColorKey>(keys, owner, [&](const json& k, ColorKey& key) {
                                     key.color = ColorOf(k, "color", owner);
                                     key.stepped = jv::String(k, "curve") == "stepped";
                                 })};
                a.colors.push_back(std::move(tl));
            } else {
                throw Bad(owner + ": unknown slot timeline " + kind);
            }
        }
    }
    if (const json& events = Member(j, "events"); !events.is_null()) {
        // The key's own values win; whatever it leaves out comes from the event's declaration, so
        // the stored key is complete and needs no lookup for its values later.
        a.events = ReadKeys<Event>(events, owner, [&](const json& k, Event& e) {
            e.name = jv::String(k, "name");
            const EventData* ed = d.FindEvent(e.name);
            if (!ed) throw Bad(owner + " fires the undeclared event " + e.name);
            e.intValue = jv::Int(k, "int", ed->intValue);
            e.floatValue = jv::Float(k, "float", ed->floatValue);
            e.stringValue = jv::String(k, "string", ed->stringValue);
        });
    }
    // Without "duration" the animation ends at its last key. With keys up to 1.2, a duration of 2
    // is kept and 1 is refused; a negative duration on an animation without keys becomes 0.
    float last = LastKeyTime(a);
    a.duration = std::max(jv::Float(j, "duration", last), 0.0f);
    if (a.duration < last) throw Bad(owner + " has keys after its duration");
    return a;
}

void Read(SkeletonData& d, const json& j) {
    if (!j.is_object()) throw Bad("skeleton data is a JSON object");
    float scale = jv::Float(j, "scale", 1);
    d.width = jv::Float(j, "width", 0) * scale;
    d.height = jv::Float(j, "height", 0) * scale;
    for (const auto& p : Arr(j, "pages"))
        if (p.is_string()) d.pages.push_back(p.get<std::string>());
    const json& bones = Member(j, "bones");
    if (!bones.is_array() || bones.empty()) throw Bad("a skeleton needs at least one bone");
    for (const auto& b : bones) {
        BoneData bd;
        bd.name = Name(b, "a bone");
        // Lookups return the first match, so a second bone of the same name could never be reached
        // by name.
        if (d.FindBoneIndex(bd.name) >= 0) throw Bad("bone " + bd.name + " is listed twice");
        // The index equals the position in the vector, which is what lets lookup results be used
        // directly as subscripts.
        bd.index = static_cast<int>(d.bones.size());
        // Only bones already stored can be found, so accepting a parent proves that it is listed
        // earlier. The first bone must therefore name no parent, and each later one must.
        if (auto parent = jv::String(b, "parent"); !parent.empty()) {
            bd.parent = d.FindBoneIndex(parent);
            if (bd.parent < 0) throw Bad("bone " + bd.name + " comes before its parent " + parent);
        } else if (bd.index > 0) {
            throw Bad("bone " + bd.name + " has no parent; only the first bone is the root");
        }
        bd.length = jv::Float(b, "length", 0) * scale;
        bd.x = jv::Float(b, "x", 0) * scale;
        bd.y = jv::Float(b, "y", 0) * scale;
        bd.rotation = jv::Float(b, "rotation", 0);
        bd.scaleX = jv::Float(b, "scaleX", 1);
        bd.scaleY = jv::Float(b, "scaleY", 1);
        d.bones.push_back(std::move(bd));
    }
    for (const auto& s : Arr(j, "slots")) {
        SlotData sd;
        sd.name = Name(s, "a slot");
        if (d.FindSlotIndex(sd.name) >= 0) throw Bad("slot " + sd.name + " is listed twice");
        sd.index = static_cast<int>(d.slots.size());
        sd.bone = d.FindBoneIndex(jv::String(s, "bone"));
        if (sd.bone < 0) throw Bad("slot " + sd.name + " is on an unknown bone");
        sd.attachment = jv::String(s, "attachment");
        sd.color = ColorOf(s, "color", "slot " + sd.name);
        d.slots.push_back(std::move(sd));
    }
    for (auto& [slotName, regions] : Obj(j, "attachments").items()) {
        int slot = d.FindSlotIndex(slotName);
        if (slot < 0 || !regions.is_object()) throw Bad("attachments for the unknown slot " + slotName);
        for (auto& [name, region] : regions.items())
            d.slots[slot].attachments[name] = ReadRegion(name, region, scale, d.pages.size());
    }
    // Checked only now because the setup attachments were read with the slots, before the
    // attachments themselves.
    for (const auto& s : d.slots)
        if (!s.attachment.empty() && !s.attachments.count(s.attachment))
            throw Bad("slot " + s.name + " starts with the unknown attachment " + s.attachment);
    // Events go in before animations, whose event keys look them up. nlohmann::json iterates
    // objects by sorted key, so both lists end up in name order, not file order.
    for (auto& [name, e] : Obj(j, "events").items())
        d.events.push_back({name, jv::Int(e, "int", 0), jv::Float(e, "float", 0), jv::String(e, "string")});
    for (auto& [name, anim] : Obj(j, "animations").items())
        d.animations.push_back(ReadAnimation(d, name, anim, scale));
}

}  // namespace

// Catches std::exception rather than just Bad, so errors thrown by the JSON library also become
// null. `error` is written only on failure.
std::shared_ptr<const SkeletonData> SkeletonData::FromJson(const nlohmann::json& j, std::string* error) {
    auto d = std::make_shared<SkeletonData>();
    try {
        Read(*d, j);
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return nullptr;
    }
    return d;
}

// A linear, case-sensitive search that gives -1 for no match. Read also calls it while the list is
// still growing, to find duplicates and parents.
int SkeletonData::FindBoneIndex(std::string_view name) const {
    for (const auto& b : bones)
        if (b.name == name) return b.index;
    return -1;
}

int SkeletonData::FindSlotIndex(std::string_view name) const {
    for (const auto& s : slots)
        if (s.name == name) return s.index;
    return -1;
}

// The pointer leads into this object's vector, so whoever keeps it must keep the skeleton data
// alive as well.
const Animation* SkeletonData::FindAnimation(std::string_view name) const {
    for (const auto& a : animations)
        if (a.name == name) return &a;
    return nullptr;
}

const EventData* SkeletonData::FindEvent(std::string_view name) const {
    for (const auto& e : events)
        if (e.name == name) return &e;
    return nullptr;
}

}  // namespace quendra
