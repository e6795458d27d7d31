// quendra-pack: turns content sources into packages, bundles and update trees.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "tools/pack/pack_commands.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::fprintf(stderr, "%s", quendra::pack::Usage());
        return 2;
    }
    // "quendra-pack --help" and "quendra-pack <command> --help" alike.
    if (quendra::pack::IsHelp(args[0]) || (args.size() == 2 && quendra::pack::IsHelp(args[1]))) {
        std::fputs(quendra::pack::Help(), stdout);
        return 0;
    }
    std::string cmd = args[0];
    args.erase(args.begin());
    // A filesystem error thrown mid-walk is a failed run with a message, not an abort.
    try {
        return quendra::pack::Run(cmd, args);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quendra-pack: %s\n", e.what());
        return 1;
    }
}
