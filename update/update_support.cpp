// Update helpers.
#include "update/update_support.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "update/safe_path.h"

namespace quendra::UpdateSupport {

// Turns the texts an update server publishes into lists the update can act on, and turns the
// unpacker's callbacks into values that can be polled. A refused file list comes back empty, while
// a refused archive list still holds the names before the bad one, so callers have to test error
// or refused before using the rest. The quick-pack lists share TrimmedLines; the file and zip
// lists split lines themselves because they treat CR and blank lines differently. StartUnzip alone
// begins work that can go on after it returns.
std::string TimeStamp(std::time_t now) {
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%M%d%I%M%S", &tm);
    return buf;
}

std::string EscapeUrl(std::string_view path) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    // The worst case is three characters for each byte.
    out.reserve(path.size() * 3);
    for (unsigned char c : path) {
        // The bound matters in locales where isalnum accepts bytes above 0x7f; those must be
        // escaped.
        if (std::isalnum(c) && c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c == ' ') {
            // A literal plus becomes %2b below, so the two stay distinct.
            out.push_back('+');
        } else if (c == '-' || c == '_' || c == '.' || c == '!' || c == '*' || c == '(' || c == ')') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            // High half first: the slash is 0x2f and becomes %2f.
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

std::string Trim(std::string_view s) {
    // isspace is undefined for negative values, so the byte has to arrive as unsigned char.
    auto ws = [](unsigned char c) { return std::isspace(c) != 0; };
    size_t b = 0, e = s.size();
    while (b < e && ws(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && ws(static_cast<unsigned char>(s[e - 1]))) --e;
    return std::string(s.substr(b, e - b));
}

namespace {
// Calls `line` with each LF-separated piece of `text` and its number from 1; a text that ends in
// LF has no empty last piece. False from `line` stops the walk.
template <class F>
void ForEachLine(std::string_view text, F&& line) {
    size_t number = 0;
    for (size_t start = 0; start < text.size();) {
        const size_t lf = text.find('\n', start);
        const size_t end = lf == std::string_view::npos ? text.size() : lf;
        if (!line(text.substr(start, end - start), ++number)) return;
        start = end + 1;
    }
}
}  // namespace

std::vector<std::string> TrimmedLines(std::string_view text) {
    std::vector<std::string> out;
    ForEachLine(text, [&](std::string_view raw, size_t) {
        std::string line(raw);
        std::erase(line, '\r');
        line = Trim(line);
        if (!line.empty()) out.push_back(std::move(line));
        return true;
    });
    return out;
}

FileList ParseFileList(std::string_view text, ListSource source) {
    const bool installed = source == ListSource::Installed;
    FileList list;
    std::vector<std::string> lines;  // as kept, parallel to entries
    std::map<std::string, size_t> index;
    ForEachLine(text, [&](std::string_view raw, size_t number) {
        if (installed && !raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        if (Trim(raw).empty()) return true;
        const size_t bar = raw.find('|');
        FileEntry e;
        e.path = std::string(raw.substr(0, bar));
        if (bar != std::string_view::npos) {
            std::string_view rest = raw.substr(bar + 1);
            e.digest = std::string(rest.substr(0, rest.find('|')));
        }
        e.md5 = Trim(e.digest);
        std::transform(e.md5.begin(), e.md5.end(), e.md5.begin(), [](unsigned char c) { return std::tolower(c); });
        const bool hex = e.md5.size() == 32 && std::all_of(e.md5.begin(), e.md5.end(), [](unsigned char c) {
                             return std::isxdigit(c) != 0;
                         });
        if (Trim(e.path).empty() || !hex) {
            if (installed) {
                if (bar == std::string_view::npos) ++list.withoutBar;
                return true;
            }
            list.error = "line " + std::to_string(number) + " is not \"path|md5\"";
            return false;
        }
        auto [it, fresh] = index.emplace(Trim(e.path), list.entries.size());
        if (fresh) {
            list.entries.push_back(std::move(e));
            lines.emplace_back(raw);
        } else {
            list.entries[it->second] = std::move(e);
            lines[it->second] = std::string(raw);
        }
        return true;
    });
    if (!list.error.empty()) {
        list.entries.clear();
        return list;
    }
    // A well-formed list is installed byte for byte.
    for (size_t i = 0; i < lines.size(); ++i) list.normalised += (i ? "\n" : "") + lines[i];
    if (!lines.empty() && text.back() == '\n') list.normalised += "\n";
    return list;
}

std::optional<std::string> ResolveFile(std::string_view dataPath, std::string_view name) {
    auto resolved = SafePath::Resolve(dataPath, name);
    if (!resolved || resolved == SafePath::Resolve(dataPath, "")) return std::nullopt;
    return resolved;
}

ArchiveList ParseQuickList(std::string_view text, std::string_view dataPath) {
    ArchiveList list;
    for (auto& name : TrimmedLines(text)) {
        ++list.lines;
        if (!ResolveFile(dataPath, name)) {
            list.refused = std::move(name);
            break;
        }
        list.names.push_back(std::move(name));
    }
    return list;
}

ArchiveList ParseZipList(std::string_view text, std::string_view dataPath) {
    ArchiveList list;
    std::vector<std::string> lines;
    ForEachLine(text, [&](std::string_view raw, size_t) {
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        lines.emplace_back(raw);
        return true;
    });
    list.lines = lines.size();
    for (auto& line : lines) {
        if (line.empty() || !ResolveFile(dataPath, line)) {
            list.refused = std::move(line);
            break;
        }
        list.names.push_back(std::move(line));
    }
    return list;
}

bool ListsQuickPack(std::string_view text, std::string_view packPath) {
    for (const auto& name : TrimmedLines(text))
        if (name == packPath) return true;
    return false;
}

}  // namespace quendra::UpdateSupport
