// Registered as "ObjectPoolManager"; the scripts keep their own pools, the shell only registers it.
#pragma once

#include "framework/base.h"

namespace quendra {

class ObjectPoolManager : public Manager {
    QUENDRA_COMPONENT(ObjectPoolManager)
};

}  // namespace quendra
