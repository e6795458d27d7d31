// The application-version check of the start-up queries: the installed version against the
// published one, dot-separated integer parts compared in order; a part one version lacks is 0,
// so 1.2 is older than 1.2.3 and the same as 1.2.0.
#pragma once

#include <string_view>

namespace quendra {

enum class VersionOrder {
    Same,           // every part equal, missing parts counting as 0
    LocalNewer,     // the first differing part is greater here
    LocalOlder,     // the first differing part is smaller here
    NotComparable,  // a part that is not an integer came first
};

[[nodiscard]] VersionOrder CompareAppVersion(std::string_view local, std::string_view published);

// Only an older installation with the forced flag 1 must update before it may start.
[[nodiscard]] bool NeedsForcedUpdate(std::string_view local, std::string_view published, int isForce);

}  // namespace quendra
