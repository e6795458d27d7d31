// Ordered reset and pause steps.
#include "framework/reset_steps.h"

#include <map>
#include <string>

namespace quendra {
namespace {
// Keeps three tables of callbacks, for before the destroy, after the registry reset and for pause,
// and runs each in ascending order number, since std::map iterates by key. Each table is a
// function-local static, so it exists by the time the first step is added.
template <class F>
using Steps = std::map<int, std::pair<std::string, F>>;
Steps<std::function<void()>>& Before() {
    static Steps<std::function<void()>> s;
    return s;
}
Steps<std::function<void()>>& After() {
    static Steps<std::function<void()>> s;
    return s;
}
Steps<std::function<void(bool)>>& Pause() {
    static Steps<std::function<void(bool)>> s;
    return s;
}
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
    // A step added during the run under a higher number is still reached, such as 25 added while
    // 20 runs. An exception from a step leaves the later ones unrun.
    for (auto& [order, step] : Before()) step.second();
}
void ResetSteps::RunAfterRegistryReset() {
    for (auto& [order, step] : After()) step.second();
}
void ResetSteps::RunPause(bool paused) {
    for (auto& [order, step] : Pause()) step.second(paused);
}
void ResetSteps::ClearForTests() {
    Before().clear();
    After().clear();
    Pause().clear();
}

}  // namespace quendra
