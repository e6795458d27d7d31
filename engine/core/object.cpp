// Object slots and generations.
#include "engine/core/object.h"

namespace quendra {
namespace {

using Slot = ObjectTable::Slot;

struct Table {
    std::vector<Slot> slots;
    std::vector<uint32_t> free;
    size_t live = 0;
    int64_t nextInstanceId = 1;
};

Table& TheTable() {
    // Allocated once and never deleted, so objects destroyed during static teardown can still
    // reach it from their destructors.
    static Table* table = new Table();
    return *table;
}

}  // namespace

Object::Object() {
    slot_ = ObjectTable::Add(this, generation_);
    instanceId_ = TheTable().nextInstanceId++;
}

Object::~Object() { ObjectTable::Remove(slot_); }

uint32_t ObjectTable::Add(Object* object, uint32_t& generation) {
    auto& t = TheTable();
    uint32_t slot;
    if (!t.free.empty()) {
        slot = t.free.back();
        t.free.pop_back();
    } else {
        slot = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
        // push_back may move the array, so the pointer that Lookup reads is refreshed here;
        // reusing a free slot moves nothing.
        slots_ = t.slots.data();
        slotCount_ = t.slots.size();
    }
    t.slots[slot].object = object;
    generation = t.slots[slot].generation;
    ++t.live;
    return slot;
}

void ObjectTable::Remove(uint32_t slot) {
    auto& t = TheTable();
    if (slot >= t.slots.size() || !t.slots[slot].object) return;
    t.slots[slot].object = nullptr;
    // The first object in slot 0 has generation 1; raising it to 2 here makes Refs holding (0, 1)
    // read null, even after Add hands the slot out again.
    ++t.slots[slot].generation;
    t.free.push_back(slot);
    --t.live;
}

size_t ObjectTable::LiveCount() { return TheTable().live; }

}  // namespace quendra
