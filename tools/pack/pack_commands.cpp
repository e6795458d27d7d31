// Sub-command dispatch.
#include "tools/pack/pack_commands.h"

#include <cstdio>

namespace quendra::pack {

// Holds the command line's texts and picks the sub-command. main answers help requests itself,
// using IsHelp and Help, then strips the command name and hands the rest to Run, whose result
// becomes the process exit status. Usage is the short text that goes to standard error after a bad
// command line, while Help is the long one for standard output. Both return string literals, which
// stay valid for the whole run and must not be freed.
const char* Usage() {
    return "usage: quendra-pack package --builtin <built-in resources folder> --out <app.apk or folder>"
           " [--data <data folder>] [--deploy <settings .json>]\n"
           "       quendra-pack update --from <old data folder> --to <new data folder> --out <update tree> [--quick]"
           " [--deploy <settings .json>]\n"
           "       quendra-pack lua <scripts folder> <out data folder> [--deploy <settings .json>]\n"
           "       quendra-pack bundles <assets folder> <out data folder> [--deploy <settings .json>]\n";
}

// The exit statuses listed here are a promise to scripts that call the packer: a command that
// returns 1 or 2 for a new reason needs its line here changed too. Options appear in Usage as
// well, so a new one has to be added to both texts.
const char* Help() {
    return "quendra-pack: turns content sources into the application package, asset and Lua bundles and\n"
           "update trees.\n"
           "\n"
           "usage: quendra-pack package --builtin FOLDER --out APP [--data FOLDER] [--deploy FILE]\n"
           "       quendra-pack update --to FOLDER --out TREE [--from FOLDER] [--quick] [--deploy FILE]\n"
           "       quendra-pack lua SCRIPTS_FOLDER OUT_DATA_FOLDER [--deploy FILE]\n"
           "       quendra-pack bundles ASSETS_FOLDER OUT_DATA_FOLDER [--deploy FILE]\n"
           "       quendra-pack --help | -h\n"
           "\n"
           "commands:\n"
           "  package   the application package: builtin/ and, with --data, the packaged content\n"
           "  update    an update server's tree: version.txt, files.txt, the files, quickList.txt\n"
           "  lua       one Lua bundle per script folder (data/<key>.temp) and loader.txt\n"
           "  bundles   asset bundles into Resources/ and the asset bundle table assetBundle.txt\n"
           "\n"
           "options:\n"
           "  --builtin FOLDER  package: the built-in resources, copied to builtin/\n"
           "  --data FOLDER     package: the data folder packed as content (assets/ in an .apk,\n"
           "                    StreamingAssets/ in a folder); it must hold every list file but\n"
           "                    files.txt and zip.txt, which are written\n"
           "  --out PATH        package: an .apk (a ZIP) or a folder, replaced; update: the tree,\n"
           "                    whose earlier quick packs stay on offer\n"
           "  --to FOLDER       update: the data folder to publish (with a decimal version.txt)\n"
           "  --from FOLDER     update: the data folder devices have now; needed by --quick\n"
           "  --quick           update: also write the pack <new>_<old>/ of what changed\n"
           "  --deploy FILE     the deployment settings (keys, archive password) the shell uses\n"
           "  -h, --help        print this help on standard output and exit with status 0\n"
           "\n"
           "exit status:\n"
           "  0  done, or --help\n"
           "  1  reading or writing failed: an unreadable source folder or file, a file, list or\n"
           "     archive that could not be written, bundles that could not be built\n"
           "  2  a bad command line (no or unknown command, unknown option, missing value or\n"
           "     folder), or input that cannot be packed as given: a bad --deploy file, built-in\n"
           "     QuendraDeploy settings that cannot be read or whose archive password differs from\n"
           "     --deploy's, a --data folder missing a list file, a missing or non-decimal\n"
           "     version.txt, a --to version not newer than the --from version\n";
}

// The match is exact and looks at one argument; main decides which positions count, namely the
// first, or the second when there are just two.
bool IsHelp(const std::string& arg) { return arg == "--help" || arg == "-h"; }

// args no longer holds the command name: "quendra-pack lua src out" arrives as command "lua" with
// {"src", "out"}. An exception from a command passes through here and is turned into status 1 by
// main.
int Run(const std::string& command, const std::vector<std::string>& args) {
    if (command == "package") return Package(args);
    if (command == "lua") return Lua(args);
    if (command == "update") return Update(args);
    if (command == "bundles") return Bundles(args);
    // Reached only when no name matched, since each branch above returns. Names are
    // case-sensitive, so "Lua" ends here with status 2.
    std::fprintf(stderr, "quendra-pack: unknown command %s\n%s", command.c_str(), Usage());
    return 2;
}

}  // namespace quendra::pack
