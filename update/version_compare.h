// The application-version check of the start-up queries: the installed version against the
// published one, dot-separated integer parts compared over the parts both have.
#pragma once

#include <string_view>

namespace quendra {

enum class VersionOrder {
    Same,           // every common part equal (a shorter version only compares its own parts)
    LocalNewer,     // the first differing part is greater here
    LocalOlder,     // the first differing part is smaller here
    NotComparable,  // a part that is not an integer came first
};

[[nodiscard]] VersionOrder CompareAppVersion(std::string_view local, std::string_view published);

// Only an older installation with the forced flag 1 must update before it may start.
[[nodiscard]] bool NeedsForcedUpdate(std::string_view local, std::string_view published, int isForce);

}  // namespace quendra
