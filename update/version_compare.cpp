// Version parts are parsed as whole integers; a part with anything else in it stops the walk.
#include "update/version_compare.h"

#include <charconv>
#include <algorithm>
#include <optional>
#include <vector>

namespace quendra {
namespace {

// Compares dotted versions number by number from the left and derives from that whether an update
// is forced. The text is cut at the dots, each piece becomes a number or nothing, and the first
// pair that differs or cannot be read settles the result. Because numbers are compared and not
// text, 1.10 is newer than 1.9.
std::vector<std::string_view> SplitDots(std::string_view text) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        size_t dot = text.find('.', start);
        parts.push_back(text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) return parts;
        start = dot + 1;
    }
}

std::optional<int> ParsePart(std::string_view part) {
    // from_chars does not accept a plus sign, so one is skipped here.
    if (!part.empty() && part.front() == '+') part.remove_prefix(1);
    int value = 0;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    // The whole part must be used up: 3b is refused although it starts with 3, and so is a number
    // too large for int.
    if (part.empty() || ec != std::errc() || end != part.data() + part.size()) return std::nullopt;
    return value;
}

}  // namespace

VersionOrder CompareAppVersion(std::string_view local, std::string_view published) {
    auto mine = SplitDots(local);
    auto theirs = SplitDots(published);
    // Comparing only the common parts would let an installed 1.2 pass for a published 1.2.3.
    size_t parts = std::max(mine.size(), theirs.size());
    for (size_t i = 0; i < parts; ++i) {
        // A missing part counts as 0, so 1.2 and 1.2.0 are the same.
        auto a = i < mine.size() ? ParsePart(mine[i]) : std::optional<int>(0);
        auto b = i < theirs.size() ? ParsePart(theirs[i]) : std::optional<int>(0);
        if (!a || !b) return VersionOrder::NotComparable;
        if (*a > *b) return VersionOrder::LocalNewer;
        if (*a < *b) return VersionOrder::LocalOlder;
    }
    return VersionOrder::Same;
}

// Versions that cannot be compared never force an update.
bool NeedsForcedUpdate(std::string_view local, std::string_view published, int isForce) {
    return isForce == 1 && CompareAppVersion(local, published) == VersionOrder::LocalOlder;
}

}  // namespace quendra
