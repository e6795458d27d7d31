// Small pieces of the content update: the request time stamp, form-style URL escaping, line lists.
#pragma once

#include <atomic>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quendra::UpdateSupport {

// "yyyymmddhhmmss" as the update servers have always received it: year, minute, day, hour of a
// 12-hour clock, minute, second (the second field is the minute, not the month).
std::string TimeStamp(std::time_t now);
// The engine's form-style escaping of a whole path: blank -> "+", letters, digits and "-_.!*()"
// stay, every other byte -> "%xx".
std::string EscapeUrl(std::string_view path);
// Lines split at LF, each trimmed of white space with every CR removed; empty lines skipped.
std::vector<std::string> TrimmedLines(std::string_view text);
std::string Trim(std::string_view s);

// An unpacking run as the main thread sees it: the pool threads only store into these.
struct UnzipWatch {
    std::atomic<double> progress{-1};  // negative until the first report
    std::atomic<bool> finished{false};
    std::atomic<bool> failed{false};
};
// Starts UnZipManager on `names`; `scale`/`offset` map its progress onto the loading screen.
std::shared_ptr<UnzipWatch> StartUnzip(const std::vector<std::string>& names, double scale, double offset);

}  // namespace quendra::UpdateSupport
