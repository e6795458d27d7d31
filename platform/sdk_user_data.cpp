// Account record from the host's JSON.
#include "platform/sdk_user_data.h"

#include <utility>

#include <nlohmann/json.hpp>

namespace quendra::SDK {

// Parsing runs with exceptions off, so malformed text comes back as a discarded value and is
// reported through error instead of being thrown.
std::optional<SDKUserData> SDKUserData::FromJson(std::string_view json, std::string& error) {
    auto j = nlohmann::json::parse(json, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = j.is_discarded() ? "not valid JSON" : "not a JSON object";
        return std::nullopt;
    }
    SDKUserData d;
    // Pairs each JSON key with its member so one loop fills them all. A field added to the struct
    // stays empty until it has a row here.
    const std::pair<const char*, std::string SDKUserData::*> fields[] = {
        {"uid", &SDKUserData::uid},
        {"channelUid", &SDKUserData::channelUid},
        {"username", &SDKUserData::username},
        {"access_token", &SDKUserData::access_token},
        {"expire_times", &SDKUserData::expire_times},
        {"refresh_token", &SDKUserData::refresh_token},
        {"nickname", &SDKUserData::nickname},
        {"platformId", &SDKUserData::platformId},
        {"channelId", &SDKUserData::channelId},
        {"serverAddr", &SDKUserData::serverAddr},
        {"pushRegisterId", &SDKUserData::pushRegisterId},
        {"timestamp", &SDKUserData::timestamp},
    };
    for (const auto& [key, member] : fields) {
        auto it = j.find(key);
        if (it == j.end() || it->is_null()) continue;
        // Strings are tested first because dump() would keep their quotes. For other plain values
        // dump() gives the text: 1001 becomes "1001", true becomes "true".
        if (it->is_string())
            d.*member = it->get<std::string>();
        else if (it->is_primitive())
            d.*member = it->dump();
        else {
            // One nested object or array rejects the whole record, and the fields already read are
            // discarded with it.
            error = std::string("field ") + key + " is not text";
            return std::nullopt;
        }
    }
    error.clear();
    return d;
}

}  // namespace quendra::SDK
