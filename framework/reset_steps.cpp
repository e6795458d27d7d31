// Ordered reset and pause steps.
#include "framework/reset_steps.h"

#include <map>
#include <string>

#include "framework/shell_context.h"

namespace quendra {
namespace {
template <class F>
using Steps = std::map<int, std::pair<std::string, F>>;
// In the shell context: the subsystems add their steps again at every set-up.
struct StepsState {
    Steps<std::function<void()>> before, after;
    Steps<std::function<void(bool)>> pause;
};
StepsState& S() { return ShellContext::State<StepsState>(); }
Steps<std::function<void()>>& Before() { return S().before; }
Steps<std::function<void()>>& After() { return S().after; }
Steps<std::function<void(bool)>>& Pause() { return S().pause; }
}  // namespace

// A step added again under the same order replaces the earlier one (opening twice is harmless).
void ResetSteps::AddBeforeDestroy(int order, const char* name, std::function<void()> step) {
    Before()[order] = {name, std::move(step)};
}
void ResetSteps::AddAfterRegistryReset(int order, const char* name, std::function<void()> step) {
    After()[order] = {name, std::move(step)};
}
void ResetSteps::AddPause(int order, const char* name, std::function<void(bool)> step) {
    Pause()[order] = {name, std::move(step)};
}
void ResetSteps::RunBeforeDestroy() {
    for (auto& [order, step] : Before()) step.second();
}
void ResetSteps::RunAfterRegistryReset() {
    for (auto& [order, step] : After()) step.second();
}
void ResetSteps::RunPause(bool paused) {
    for (auto& [order, step] : Pause()) step.second(paused);
}

}  // namespace quendra
