// The persistent key-value store (ints, floats, strings): one JSON file written atomically.
#pragma once

#include <string>
#include <string_view>

namespace quendra {

class Settings {
public:
    // Opens (and reads) the store at `path`; a missing file is an empty store, a damaged one
    // is logged and kept aside as "<path>.bad" rather than overwritten silently.
    static void Open(const std::string& path);
    static void Close();
    static const std::string& Path();

    static int GetInt(std::string_view key, int def = 0);
    static float GetFloat(std::string_view key, float def = 0);
    static std::string GetString(std::string_view key, std::string_view def = "");
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Temp file, fsync, rename, fsync of the folder: a crash leaves the old or the new file.
    [[nodiscard]] static bool Save();
    static bool Dirty();
};

}  // namespace quendra
