// Reading the two start-up answers into their records.
#include <cstdint>

#include <nlohmann/json.hpp>

#include "update/ci_struct.h"
#include "update/should_struct.h"

namespace quendra {
namespace {

using nlohmann::json;

// Reads j[key] into `out` when present and not null; false (with the key named) for a wrong type.
bool Read(const json& j, const char* key, std::string& out, std::string* error) {
    // A key the reply lacks gives end(), so the lookup never adds anything to the const object.
    auto it = j.find(key);
    // Absent and null both count as success and leave out untouched, so the record keeps whatever
    // default its field had.
    if (it == j.end() || it->is_null()) return true;
    if (!it->is_string()) {
        if (error) *error = std::string("\"") + key + "\" is not a string";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

// Same contract as the string overload; the type of the record's field picks which one runs.
bool Read(const json& j, const char* key, int& out, std::string* error) {
    auto it = j.find(key);
    if (it == j.end() || it->is_null()) return true;
    // True for signed and unsigned integers alike, but not for 1.0 or "1", which are refused
    // rather than converted.
    if (!it->is_number_integer()) {
        if (error) *error = std::string("\"") + key + "\" is not an integer";
        return false;
    }
    // The library stores non-negative parsed integers as unsigned, so those are compared unsigned.
    // Read as int64, 18446744073709551615 would turn into -1 and pass the range test.
    bool inRange = it->is_number_unsigned() ? it->get<std::uint64_t>() <= INT32_MAX
                                            : it->get<std::int64_t>() >= INT32_MIN && it->get<std::int64_t>() <= INT32_MAX;
    if (!inRange) {
        if (error) *error = std::string("\"") + key + "\" is out of range";
        return false;
    }
    out = static_cast<int>(it->get<std::int64_t>());
    return true;
}

std::optional<json> ParseObject(std::string_view text, std::string* error) {
    // The false turns off exceptions: malformed text comes back as a discarded value, tested next.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        if (error) *error = "not JSON";
        return std::nullopt;
    }
    if (!j.is_object()) {
        if (error) *error = "not a JSON object";
        return std::nullopt;
    }
    return j;
}

}  // namespace

std::optional<CIStruct> CIStruct::FromJson(std::string_view text, std::string* error) {
    auto j = ParseObject(text, error);
    if (!j) return std::nullopt;
    CIStruct r;
    // The || chain stops at the first failing key, so error names that one, and the partly filled
    // record is dropped.
    if (!Read(*j, "url", r.url, error) || !Read(*j, "server", r.server, error) ||
        !Read(*j, "isExamine", r.isExamine, error) || !Read(*j, "everyParam", r.everyParam, error))
        return std::nullopt;
    return r;
}

std::optional<ShouldStruct> ShouldStruct::FromJson(std::string_view text, std::string* error) {
    auto j = ParseObject(text, error);
    if (!j) return std::nullopt;
    ShouldStruct r;
    // Keys are read in this order, and as above the first wrong type ends the reading; unknown
    // keys are ignored.
    if (!Read(*j, "notice", r.notice, error) || !Read(*j, "ios_url", r.ios_url, error) ||
        !Read(*j, "ios_version", r.ios_version, error) || !Read(*j, "ios_isForce", r.ios_isForce, error) ||
        !Read(*j, "ios_forceURl", r.ios_forceURl, error) || !Read(*j, "android_url", r.android_url, error) ||
        !Read(*j, "android_version", r.android_version, error) ||
        !Read(*j, "android_isForce", r.android_isForce, error) ||
        !Read(*j, "android_forceURl", r.android_forceURl, error))
        return std::nullopt;
    return r;
}

}  // namespace quendra
