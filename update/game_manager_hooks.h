// What the game manager drives in other subsystems, installed by them when they are opened: the
// HTTP queue's instance at creation, the network pumping after every frame's updates (HTTP
// queue first, then the socket session), and the socket session's end when it is destroyed.
#pragma once

#include <functional>

namespace quendra {

struct GameManagerHooks {
    static void SetCreation(std::function<void()> fn);
    static void SetAfterUpdate(std::function<void()> fn);
    static void SetDestroy(std::function<void()> fn);
    static void RunCreation();
    static void RunAfterUpdate();
    static void RunDestroy();
};

}  // namespace quendra
