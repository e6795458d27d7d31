// quendra: the player. `run` boots a package; `script` runs a Lua file against the shell.
#include <cstdio>
#include <string>

#include "app/player.h"
#include "app/player_options.h"
#include "app/script_runner.h"

int main(int argc, char** argv) {
    std::string error;
    auto options = quendra::ParsePlayerOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "quendra: %s\n%s\n", error.c_str(), quendra::PlayerUsage());
        return 2;
    }
    if (options->command == "help") {
        std::printf("%s", quendra::PlayerUsage());
        return 0;
    }
    return options->command == "script" ? quendra::RunScript(*options) : quendra::RunPlayer(*options);
}
