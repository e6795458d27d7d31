// The scripts' utility functions of `Util` beyond the folders, digests and the call bridge:
// numeric conversions, random numbers, child lookup, logging and template loading. Main thread only.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/lua/lua_value.h"

namespace quendra {
class Component;
class GameObject;
class Transform;
}  // namespace quendra

namespace quendra::Util {

// Raised to the calling script by Int, Float and Long.
struct ConversionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Numbers, and strings holding one, rounded to the nearest integer (ties to even); anything else,
// or a value beyond the type, is a ConversionError.
int32_t Int(const LuaValue& o);
int64_t Long(const LuaValue& o);
// The value as a float, then rounded as a double to 2 decimals, ties to the even digit.
float Float(const LuaValue& o);

// min inclusive, max exclusive; min when the range is empty.
int Random(int min, int max);
// Both ends inclusive.
float Random(float min, float max);

// The part after the last "_" (all of it without one).
std::string Uid(std::string_view uid);
// Milliseconds since 1970-01-01 00:00 UTC.
int64_t GetTime();

// The object at the child path under `go` (or the transform), or under `go`'s parent; null if none.
GameObject* Child(const GameObject* go, std::string_view subnode);
GameObject* Child(const Transform* t, std::string_view subnode);
GameObject* Peer(const GameObject* go, std::string_view subnode);
// Destroys every child, last first.
void ClearChild(GameObject* go);
// Adds (beside any handler already there) a click handler calling `func` with no arguments.
void AddClick(GameObject* go, LuaFunction func);
// Adds the component class `assembly` + "." + `classname` from the code module `assembly` (the
// shell's "Quendra" or the engine's "Engine", both over the component registry); null (logged)
// for an unknown module or class.
Component* AddComponent(GameObject* go, const std::string& assembly, const std::string& classname);
// The built-in object template `name` as a (kept, inactive) scene object; null (logged) when absent.
GameObject* LoadPrefab(const std::string& name);

}  // namespace quendra::Util
