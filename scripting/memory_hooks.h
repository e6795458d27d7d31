// What Util.ClearMemory asks of the asset side: the resource layer installs its unloader here.
#pragma once

#include <functional>

namespace quendra {

struct MemoryHooks {
    static void SetUnloadUnusedAssets(std::function<void()> fn);
    static void UnloadUnusedAssets();
};

}  // namespace quendra
