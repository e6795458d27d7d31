// The source text of the binding layer's start-up script (kBootScriptName), built in.
#pragma once

#include <string_view>

namespace quendra {

std::string_view BootScriptSource();

}  // namespace quendra
