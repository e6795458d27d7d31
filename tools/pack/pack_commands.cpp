// Sub-command dispatch.
#include "tools/pack/pack_commands.h"

#include <cstdio>

namespace quendra::pack {

const char* Usage() {
    return "usage: quendra-pack package --builtin <built-in resources folder> --out <app.apk or folder>"
           " [--data <data folder>] [--deploy <settings .json>]\n"
           "       quendra-pack update --from <old data folder> --to <new data folder> --out <update tree> [--quick]"
           " [--deploy <settings .json>]\n"
           "       quendra-pack lua <scripts folder> <out data folder> [--deploy <settings .json>]\n"
           "       quendra-pack bundles <assets folder> <out data folder> [--deploy <settings .json>]\n";
}

int Run(const std::string& command, const std::vector<std::string>& args) {
    if (command == "package") return Package(args);
    if (command == "lua") return Lua(args);
    if (command == "update") return Update(args);
    if (command == "bundles") return Bundles(args);
    std::fprintf(stderr, "quendra-pack: unknown command %s\n%s", command.c_str(), Usage());
    return 2;
}

}  // namespace quendra::pack
