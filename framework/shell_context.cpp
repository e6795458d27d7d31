// The shell's process-wide state.
#include "framework/shell_context.h"

namespace quendra {
namespace {

struct Registry {
    std::mutex mutex;
    std::vector<std::function<void()>> resets;
    std::vector<std::shared_ptr<void>> storage;
};

// Never destroyed: states are reached from static destructors and background threads at exit.
Registry& TheRegistry() {
    static auto* registry = new Registry;
    return *registry;
}

}  // namespace

void ShellContext::Add(Entry entry) {
    auto& r = TheRegistry();
    std::lock_guard lock(r.mutex);
    r.storage.push_back(std::move(entry.storage));
    r.resets.push_back(std::move(entry.reset));
}

void ShellContext::Reset() {
    std::vector<std::function<void()>> resets;
    {
        auto& r = TheRegistry();
        std::lock_guard lock(r.mutex);
        resets = r.resets;
    }
    // A state's reset may touch another state for the first time; that one is already default.
    for (auto it = resets.rbegin(); it != resets.rend(); ++it) (*it)();
}

}  // namespace quendra
