// Ref<T>: a weak handle (slot + generation) to an engine object; reads null once the object is destroyed.
#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/core/object.h"

namespace quendra {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) {
        if (object) {
            slot_ = object->Slot();
            generation_ = object->Generation();
        }
    }
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    T* Get() const {
        Object* o = ObjectTable::Lookup(slot_, generation_);
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsNull() const { return Get() == nullptr; }

    // Downcast; null when the object is gone or of another type.
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(Get()));
    }

    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool SameHandle(const Ref& other) const { return slot_ == other.slot_ && generation_ == other.generation_; }

    uint32_t Slot() const { return slot_; }
    uint32_t Generation() const { return generation_; }

private:
    uint32_t slot_ = UINT32_MAX;
    uint32_t generation_ = 0;
};

}  // namespace quendra
