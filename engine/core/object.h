// Base of every engine object (game objects, components) and the table behind Ref<T>.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quendra {

// Engine objects live on the main thread only.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t Slot() const { return slot_; }
    uint32_t Generation() const { return generation_; }
    // Unique for the life of the process.
    int64_t GetInstanceID() const { return instanceId_; }

private:
    uint32_t slot_;
    uint32_t generation_;
    int64_t instanceId_;
};

// Slots with generations: a handle to a destroyed object finds a newer generation and reads null.
class ObjectTable {
public:
    static uint32_t Add(Object* object, uint32_t& generation);
    static void Remove(uint32_t slot);
    // Inline: every Ref read goes through it.
    static Object* Lookup(uint32_t slot, uint32_t generation) {
        if (slot >= slotCount_) return nullptr;
        const Slot& s = slots_[slot];
        return s.generation == generation ? s.object : nullptr;
    }
    static size_t LiveCount();

    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };

private:
    // The table's slots as last grown (constant-initialised, so a lookup before any object is safe).
    static inline const Slot* slots_ = nullptr;
    static inline size_t slotCount_ = 0;
};

}  // namespace quendra
