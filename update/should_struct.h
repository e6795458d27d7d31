// ShouldStruct: the update-information answer of the start-up queries. The ios_ fields are read
// but not used by the Android build.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quendra {

struct ShouldStruct {
    std::string notice;
    std::string ios_url;
    std::string ios_version;
    int ios_isForce = 0;
    std::string ios_forceURl;
    std::string android_url;      // content update address, ending in "/"
    std::string android_version;  // the published application version
    int android_isForce = 0;      // 1 forces the update
    std::string android_forceURl;  // opened for a forced update

    // As CIStruct::FromJson.
    [[nodiscard]] static std::optional<ShouldStruct> FromJson(std::string_view text, std::string* error = nullptr);
};

}  // namespace quendra
