// Small pieces of the content update: the request time stamp, form-style URL escaping, line
// lists. Pure functions: no engine state, no threads.
#pragma once

#include <ctime>
#include <optional>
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

// One entry of a "files.txt".
struct FileEntry {
    std::string path;    // as published (escaped whole for its URL)
    std::string digest;  // the second field as published (a CR of a CR LF line end included)
    std::string md5;     // that digest trimmed and in lower case: 32 hexadecimal digits
};
struct FileList {
    std::vector<FileEntry> entries;  // one per path, in the order of first appearance
    // What to install as "files.txt": the kept lines as published, joined by LF; the text
    // itself when nothing was dropped.
    std::string normalised;
    std::string error;               // why the list was refused; entries are empty then
    std::size_t withoutBar = 0;      // installed lists: lines without '|', skipped
};
// Where a list comes from decides what a bad line does.
enum class ListSource {
    // From the server: a bad line refuses the whole list, since nothing it names could be checked.
    Published,
    // The copy in the data folder: lines are read as a file reader gives them (one CR dropped at
    // the end) and a bad line is skipped; a damaged copy only costs checks by MD5.
    Installed,
};
// Splits at LF and skips blank lines; a repeated path keeps its last line, so the installed copy
// has every path once. A good line is "path|digest[|...]" with a 32-digit hex digest.
FileList ParseFileList(std::string_view text, ListSource source = ListSource::Published);

// Where the file `name` (a list's entry) goes below `dataPath`: nullopt when it would leave the
// folder or names the folder itself ("." or "a/.."), which no file can replace.
std::optional<std::string> ResolveFile(std::string_view dataPath, std::string_view name);

// Archive names of a "quick.txt" or "zip.txt", each checked with ResolveFile.
struct ArchiveList {
    std::vector<std::string> names;       // the accepted names, before any refused one
    std::optional<std::string> refused;   // the first name that would land outside the data folder
    std::size_t lines = 0;                // lines read, refused or not (the progress scale)
};
// "quick.txt": TrimmedLines, every name resolved under `dataPath`.
ArchiveList ParseQuickList(std::string_view text, std::string_view dataPath);
// "zip.txt": lines as a file reader gives them (one CR dropped, a last empty line not counted);
// an empty line is refused as well, since it names no archive.
ArchiveList ParseZipList(std::string_view text, std::string_view dataPath);
// Whether "quickList.txt" lists the quick pack `packPath` on a line of its own.
bool ListsQuickPack(std::string_view text, std::string_view packPath);

}  // namespace quendra::UpdateSupport
