// Small pieces of the content update: the request time stamp, form-style URL escaping, line lists.
#pragma once

#include <ctime>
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

}  // namespace quendra::UpdateSupport
