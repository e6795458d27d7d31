// Game manager hooks.
#include "update/game_manager_hooks.h"

#include "framework/shell_context.h"

namespace quendra {
namespace {
// In the shell context: the shell installs them at every set-up.
struct Hooks {
    std::function<void()> creation, afterUpdate, destroy;
};
Hooks& H() { return ShellContext::State<Hooks>(); }
void Run(const std::function<void()>& fn) {
    if (fn) fn();
}
}  // namespace

void GameManagerHooks::SetCreation(std::function<void()> fn) { H().creation = std::move(fn); }
void GameManagerHooks::SetAfterUpdate(std::function<void()> fn) { H().afterUpdate = std::move(fn); }
void GameManagerHooks::SetDestroy(std::function<void()> fn) { H().destroy = std::move(fn); }
void GameManagerHooks::RunCreation() { Run(H().creation); }
void GameManagerHooks::RunAfterUpdate() { Run(H().afterUpdate); }
void GameManagerHooks::RunDestroy() { Run(H().destroy); }

}  // namespace quendra
