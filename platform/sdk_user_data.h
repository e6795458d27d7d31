// SDKUserData: the account record the host sends with a login, as JSON keyed by field name.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quendra::SDK {

struct SDKUserData {
    std::string uid;
    std::string channelUid;
    std::string username;
    std::string access_token;
    std::string expire_times;
    std::string refresh_token;
    std::string nickname;
    std::string platformId;
    std::string channelId;
    std::string serverAddr;
    std::string pushRegisterId;
    std::string timestamp;

    // A JSON object; fields missing or null read empty, numbers and booleans as their JSON text,
    // other keys are ignored. Nullopt with `error` when the text is not such an object; the
    // error never quotes the text, which holds the account's tokens.
    [[nodiscard]] static std::optional<SDKUserData> FromJson(std::string_view json, std::string& error);
};

}  // namespace quendra::SDK
