// The component of type T on an object or its nearest parent that has one, active or not.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace quendra {

template <class T>
T* InParents(Transform* t) {
    for (; t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
}

}  // namespace quendra
