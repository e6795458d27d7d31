// Update helpers.
#include "update/update_support.h"

#include <algorithm>

#include "update/un_zip_manager.h"

namespace quendra::UpdateSupport {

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
    out.reserve(path.size() * 3);
    for (unsigned char c : path) {
        if (std::isalnum(c) && c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c == ' ') {
            out.push_back('+');
        } else if (c == '-' || c == '_' || c == '.' || c == '!' || c == '*' || c == '(' || c == ')') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

std::string Trim(std::string_view s) {
    auto ws = [](unsigned char c) { return std::isspace(c) != 0; };
    size_t b = 0, e = s.size();
    while (b < e && ws(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && ws(static_cast<unsigned char>(s[e - 1]))) --e;
    return std::string(s.substr(b, e - b));
}

std::vector<std::string> TrimmedLines(std::string_view text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t lf = text.find('\n', start);
        std::string line(text.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start));
        std::erase(line, '\r');
        line = Trim(line);
        if (!line.empty()) out.push_back(line);
        if (lf == std::string_view::npos) break;
        start = lf + 1;
    }
    return out;
}

std::shared_ptr<UnzipWatch> StartUnzip(const std::vector<std::string>& names, double scale, double offset) {
    auto watch = std::make_shared<UnzipWatch>();
    watch->progress.store(-1);  // no report yet: the bar keeps its last target
    UnZipManager::UnZip(
        names, [watch, scale, offset](double p) { watch->progress.store(std::min(1.0, p * scale + offset)); },
        [watch] { watch->finished.store(true); },
        [watch](const std::vector<std::string>&) { watch->failed.store(true); });
    return watch;
}

}  // namespace quendra::UpdateSupport
