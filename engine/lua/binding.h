// Everything of the Lua binding layer that the shell uses.
#pragma once

#include "engine/lua/lua_class.h"
#include "engine/lua/lua_described.h"
#include "engine/lua/lua_file_reader.h"
#include "engine/lua/lua_state.h"
#include "engine/lua/lua_value.h"
#include "engine/lua/native_modules.h"
