// quendra-pack: turns content sources into packages, bundles and update trees.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/pack/pack_commands.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::fprintf(stderr, "%s", quendra::pack::Usage());
        return 2;
    }
    std::string cmd = args[0];
    args.erase(args.begin());
    return quendra::pack::Run(cmd, args);
}
