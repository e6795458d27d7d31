// The script class "Util": the scripting folder defines it, higher folders add their functions
// (the panels folder's conversions and lookups).
#pragma once

namespace quendra {

struct UtilTag {};

}  // namespace quendra
