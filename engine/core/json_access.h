// Checked reads of JSON members: a member of the wrong type becomes an error text naming the
// document and the key, never the library's exception (which escapes loaders and terminates).
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace quendra {

class JsonFields {
public:
    // `where` names the document in error texts ("Scenes/main.scene.json", a bundle's path);
    // `at` prefixes every key there ("children[2].") and is not part of the lookup.
    explicit JsonFields(std::string where, std::string at = {}) : where_(std::move(where)), at_(std::move(at)) {}

    // Member `key` of `object` into `out`. Absent leaves `out` as it is; present with another
    // type records the error. Once an error is recorded later reads change nothing, so a chain
    // of reads can be checked once at the end.
    template <class T>
    JsonFields& Get(const nlohmann::json& object, std::string_view key, T& out) {
        if (const nlohmann::json* v = Member(object, key)) Take(*v, key, out);
        return *this;
    }
    // The same, but an absent member is an error too.
    template <class T>
    JsonFields& Require(const nlohmann::json& object, std::string_view key, T& out) {
        if (const nlohmann::json* v = Member(object, key)) Take(*v, key, out);
        else Fail(key, "is missing");
        return *this;
    }
    // The member when it is an object / an array; null when absent; a wrong type is an error.
    const nlohmann::json* Object(const nlohmann::json& object, std::string_view key);
    const nlohmann::json* Array(const nlohmann::json& object, std::string_view key);
    // `value` itself, named `key` in the error ("objects[2]").
    template <class T>
    bool As(const nlohmann::json& value, std::string_view key, T& out) {
        Take(value, key, out);
        return ok();
    }
    bool IsObject(const nlohmann::json& value, std::string_view key);

    // Records "<where>: "<at><key>" <problem>" unless an error is already there; answers false.
    bool Fail(std::string_view key, std::string_view problem);
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& where() const { return where_; }

private:
    const nlohmann::json* Member(const nlohmann::json& object, std::string_view key);
    static const char* TypeOf(const nlohmann::json& v);

    template <class T>
    void Take(const nlohmann::json& v, std::string_view key, T& out) {
        if (!ok()) return;
        if constexpr (std::is_same_v<T, bool>) {
            if (v.is_boolean()) out = v.get<bool>();
            else Wrong(key, "a boolean", v);
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (v.is_string()) out = v.get<std::string>();
            else Wrong(key, "a string", v);
        } else if constexpr (std::is_integral_v<T>) {
            // A float or an out-of-range number would be cut silently by the library.
            bool fits = false;
            if (v.is_number_unsigned()) {
                fits = v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<T>::max());
            } else if (v.is_number_integer()) {
                auto n = v.get<std::int64_t>();
                fits = std::is_signed_v<T> ? n >= static_cast<std::int64_t>(std::numeric_limits<T>::min()) &&
                                                 n <= static_cast<std::int64_t>(std::numeric_limits<T>::max())
                                           : n >= 0;
            }
            if (fits) out = v.get<T>();
            else if (v.is_number_integer()) Fail(key, "is out of range");
            else Wrong(key, "an integer", v);
        } else if constexpr (std::is_floating_point_v<T>) {
            if (v.is_number()) out = v.get<T>();
            else Wrong(key, "a number", v);
        } else {
            // Types with their own from_json (the math types): their shape errors are ours too.
            try {
                out = v.get<T>();
            } catch (const nlohmann::json::exception&) {
                Fail(key, std::string("does not have the expected shape (it is ") + TypeOf(v) + ")");
            }
        }
    }
    void Wrong(std::string_view key, std::string_view expected, const nlohmann::json& found);

    std::string where_;
    std::string at_;
    std::string error_;
};

}  // namespace quendra
