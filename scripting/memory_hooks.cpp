// Memory hooks.
#include "scripting/memory_hooks.h"

namespace quendra {
namespace {
std::function<void()>& Unloader() {
    static std::function<void()> fn;
    return fn;
}
}  // namespace

void MemoryHooks::SetUnloadUnusedAssets(std::function<void()> fn) { Unloader() = std::move(fn); }
void MemoryHooks::UnloadUnusedAssets() {
    // Calling an empty std::function throws, so the request does nothing until the resource layer
    // has installed its unloader.
    if (auto& fn = Unloader()) fn();
}

}  // namespace quendra
