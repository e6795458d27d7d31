// CIStruct: the login-server list answer of the start-up queries.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quendra {

struct CIStruct {
    std::string url;  // comma-separated web addresses
    int server = 0;   // server id
    int isExamine = 0;  // 1 hides the loading decorations
    std::string everyParam;

    // A JSON object; missing or null keys keep their defaults. Nullopt, with the reason in
    // `error`, for text that is not JSON, not an object, or has a key of the wrong type.
    [[nodiscard]] static std::optional<CIStruct> FromJson(std::string_view text, std::string* error = nullptr);
};

}  // namespace quendra
