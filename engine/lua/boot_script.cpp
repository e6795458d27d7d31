// The start-up script, compiled in from scripts/quendra_boot.lua.inc.
#include "engine/lua/boot_script.h"

namespace quendra {
namespace {

constexpr char kSource[] =
#include "engine/lua/scripts/quendra_boot.lua.inc"
    ;

}  // namespace

std::string_view BootScriptSource() { return std::string_view(kSource, sizeof kSource - 1); }

}  // namespace quendra
