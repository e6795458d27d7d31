// The steps of the game reset and of pause forwarding that belong to other subsystems. Each
// subsystem adds its own step when it is opened, under a fixed order number, so the reset runs
// them in the documented order whatever the opening order was:
//   before the game manager is destroyed:  10 behaviour guide flag, 20 wait indicator,
//                                          30 HTTP queue, 40 resources
//   after the registry is forgotten:        10 game manager's extraction flag, 20 Lua started flag
//   pause:                                  10 video player, 20 socket facade
#pragma once

#include <functional>

namespace quendra {

class ResetSteps {
public:
    static void AddBeforeDestroy(int order, const char* name, std::function<void()> step);
    static void AddAfterRegistryReset(int order, const char* name, std::function<void()> step);
    static void AddPause(int order, const char* name, std::function<void(bool)> step);

    static void RunBeforeDestroy();
    static void RunAfterRegistryReset();
    static void RunPause(bool paused);
};

}  // namespace quendra
