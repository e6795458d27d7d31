// The script class "LuaHelper": the scripting folder defines it, higher folders add the helpers
// that need their own types (the net folder's byte-buffer callback).
#pragma once

namespace quendra {

struct LuaHelperTag {};

}  // namespace quendra
