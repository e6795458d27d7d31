// Checked JSON member reads.
#include "engine/core/json_access.h"

namespace quendra {

// Null has three causes: an earlier error, a container that is not an object, or an absent key.
// Only the last leaves ok() true. The result points into `object`, so it lives no longer than that
// document.
const nlohmann::json* JsonFields::Member(const nlohmann::json& object, std::string_view key) {
    if (!ok()) return nullptr;
    if (!object.is_object()) {
        Fail(key, std::string("cannot be read: its container is ") + TypeOf(object) + ", not an object");
        return nullptr;
    }
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

const nlohmann::json* JsonFields::Object(const nlohmann::json& object, std::string_view key) {
    const nlohmann::json* v = Member(object, key);
    // An explicit JSON null counts as present, so it is an error here, while an absent key is not.
    if (v && !v->is_object()) {
        Wrong(key, "an object", *v);
        return nullptr;
    }
    return v;
}

const nlohmann::json* JsonFields::Array(const nlohmann::json& object, std::string_view key) {
    const nlohmann::json* v = Member(object, key);
    if (v && !v->is_array()) {
        Wrong(key, "an array", *v);
        return nullptr;
    }
    return v;
}

bool JsonFields::IsObject(const nlohmann::json& value, std::string_view key) {
    if (!ok()) return false;
    if (value.is_object()) return true;
    Wrong(key, "an object", value);
    return false;
}

bool JsonFields::Fail(std::string_view key, std::string_view problem) {
    // The first error wins, so Require's "is missing" cannot replace a container error from
    // Member. With where "a.json", at "children[2]." and key "name", the text starts a.json:
    // "children[2].name". The text is never empty, which lets ok() test for emptiness.
    if (ok()) error_ = where_ + ": \"" + at_ + std::string(key) + "\" " + std::string(problem);
    return false;
}

void JsonFields::Wrong(std::string_view key, std::string_view expected, const nlohmann::json& found) {
    Fail(key, "must be " + std::string(expected) + ", not " + TypeOf(found));
}

const char* JsonFields::TypeOf(const nlohmann::json& v) {
    switch (v.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::object: return "an object";
        case nlohmann::json::value_t::array: return "an array";
        case nlohmann::json::value_t::string: return "a string";
        case nlohmann::json::value_t::boolean: return "a boolean";
        // Signed and unsigned storage is a library detail, so both get the same wording.
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned: return "an integer";
        case nlohmann::json::value_t::number_float: return "a number with a fraction";
        default: return "binary data";
    }
}

}  // namespace quendra
