// Entry-name resolution under a root folder.
#include "update/safe_path.h"

#include <vector>

namespace quendra::SafePath {

// Folds an entry name into a path under a root by splitting it at separators and keeping a stack
// of parts, and makes names printable for logs. The work is purely textual, so links on disk are
// not followed. With root "/d/", "a/../b\c" gives "/d/b/c", while "a/../../b" meets ".." on an
// empty stack and is refused.
std::optional<std::string> Resolve(std::string_view root, std::string_view entry) {
    if (entry.find('\0') != std::string_view::npos) return std::nullopt;
    if (!entry.empty() && (entry.front() == '/' || entry.front() == '\\')) return std::nullopt;
    if (entry.size() >= 2 && entry[1] == ':' &&
        ((entry[0] >= 'A' && entry[0] <= 'Z') || (entry[0] >= 'a' && entry[0] <= 'z'))) {
        return std::nullopt;
    }

    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start <= entry.size()) {
        size_t end = entry.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = entry.size();
        std::string_view part = entry.substr(start, end - start);
        if (part == "..") {
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }

    // Trailing slashes go, but a root of "/" stays, and the loop below then adds no second slash.
    std::string out(root);
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    for (std::string_view part : parts) {
        if (!out.empty() && out.back() != '/') out += '/';
        out += part;
    }
    return out;
}

std::string Printable(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return out;
}

}  // namespace quendra::SafePath
