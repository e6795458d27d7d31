// Settings store.
#include "engine/core/settings.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <variant>

#include "engine/core/atomic_file.h"
#include "engine/core/log.h"

namespace quendra {
namespace fs = std::filesystem;
namespace {

using Value = std::variant<int, float, std::string>;
// The one store shared by the Settings methods: the file's path, the values with their types, and
// whether they were touched since the last Open, Close or successful Save.
struct Store {
    std::string path;
    // The transparent comparator lets a string_view be looked up without building a string.
    std::map<std::string, Value, std::less<>> values;
    bool dirty = false;
};
Store& S() {
    static Store s;
    return s;
}

}  // namespace

void Settings::Open(const std::string& path) {
    auto& s = S();
    s.path = path;
    // Emptied before the file is read, so a missing or damaged file leaves an empty store, and
    // unsaved values of the previous store are gone.
    s.values.clear();
    s.dirty = false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    std::stringstream ss;
    ss << in.rdbuf();
    // With exceptions turned off, broken JSON comes back as a discarded value.
    auto j = nlohmann::json::parse(ss.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Log::Error("settings file " + path + " is damaged; kept as " + path + ".bad");
        std::error_code ec;
        fs::rename(path, path + ".bad", ec);
        return;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const auto& v = it.value();
        // An entry of the wrong shape is dropped; a type tag that is not a string must not throw.
        if (!v.is_object() || !v.contains("t") || !v.contains("v") || !v["t"].is_string()) continue;
        std::string t = v["t"].get<std::string>();
        // The tag decides the type, and an entry whose value does not fit its tag is dropped. A
        // float also accepts a whole number, so {"t": "f", "v": 2} loads as 2.0.
        if (t == "i" && v["v"].is_number_integer()) s.values[it.key()] = v["v"].get<int>();
        else if (t == "f" && v["v"].is_number()) s.values[it.key()] = v["v"].get<float>();
        else if (t == "s" && v["v"].is_string()) s.values[it.key()] = v["v"].get<std::string>();
    }
}

// Does not save: unsaved changes are dropped, and the empty path makes Save return false until the
// next Open.
void Settings::Close() {
    S().path.clear();
    S().values.clear();
    S().dirty = false;
}

const std::string& Settings::Path() { return S().path; }

int Settings::GetInt(std::string_view key, int def) {
    auto it = S().values.find(key);
    if (it == S().values.end()) return def;
    // There is no conversion between types: after SetFloat("x", 1), GetInt("x", 7) returns 7.
    if (auto* i = std::get_if<int>(&it->second)) return *i;
    return def;
}

float Settings::GetFloat(std::string_view key, float def) {
    auto it = S().values.find(key);
    if (it == S().values.end()) return def;
    if (auto* f = std::get_if<float>(&it->second)) return *f;
    return def;
}

std::string Settings::GetString(std::string_view key, std::string_view def) {
    auto it = S().values.find(key);
    if (it == S().values.end()) return std::string(def);
    if (auto* str = std::get_if<std::string>(&it->second)) return *str;
    return std::string(def);
}

void Settings::SetInt(std::string_view key, int value) {
    S().values[std::string(key)] = value;
    S().dirty = true;
}
void Settings::SetFloat(std::string_view key, float value) {
    S().values[std::string(key)] = value;
    S().dirty = true;
}
void Settings::SetString(std::string_view key, std::string_view value) {
    S().values[std::string(key)] = std::string(value);
    S().dirty = true;
}
bool Settings::HasKey(std::string_view key) { return S().values.find(key) != S().values.end(); }
void Settings::DeleteKey(std::string_view key) {
    auto it = S().values.find(key);
    if (it != S().values.end()) {
        S().values.erase(it);
        S().dirty = true;
    }
}
void Settings::DeleteAll() {
    S().values.clear();
    S().dirty = true;
}
bool Settings::Dirty() { return S().dirty; }

bool Settings::Save() {
    auto& s = S();
    if (s.path.empty()) return false;
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [k, v] : s.values) {
        // Values are written with their tag, such as "level": {"t": "i", "v": 3}, so that an int
        // and a float stay apart when read back.
        if (auto* i = std::get_if<int>(&v)) j[k] = {{"t", "i"}, {"v", *i}};
        else if (auto* f = std::get_if<float>(&v)) j[k] = {{"t", "f"}, {"v", *f}};
        else j[k] = {{"t", "s"}, {"v", std::get<std::string>(v)}};
    }
    std::string data = j.dump(1);
    fs::path target(s.path);
    std::error_code ec;
    // The error code is not looked at here; a folder that cannot be made shows up as a failed
    // write below.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    if (auto written = WriteFileAtomically(s.path, data); !written) {
        Log::Error("settings: cannot save " + s.path + ": " + written.error);
        return false;
    }
    // Reached only after a successful write, so a failed save leaves a dirty store dirty and can
    // be tried again.
    s.dirty = false;
    return true;
}

}  // namespace quendra
