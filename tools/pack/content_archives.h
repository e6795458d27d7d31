// What `package` and `update` share: a data folder's content list ("files.txt"), its archives
// in the layout the extraction service unpacks, and the --deploy option with the archive password.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quendra::pack {

struct ContentFile {
    std::string path;  // relative to the data folder, "/"-separated
    std::string file;  // where it is now
    std::string md5;
};

// Every file of a data folder but "files.txt" and "zip.txt" (which describe content, they are
// not content), sorted by path. Nullopt (printed) on an unreadable folder or file.
std::optional<std::vector<ContentFile>> ListContent(const std::filesystem::path& dataFolder);
const ContentFile* FindContent(const std::vector<ContentFile>& files, const std::string& path);

// "path|md5" lines joined by LF, no blank line.
std::string FilesList(const std::vector<ContentFile>& files);

// Archives of `files` in `folder`: those under "data/" in "data_<n>.zip" and those under
// "Resources/" in "Resources_<n>.zip" (names relative to that folder, which the service unpacks
// them into), the rest in "root_<n>.zip". Each folder has a directory entry ahead of its files;
// file entries are encrypted with `password`. Answers the archive names in order; nullopt
// (printed) on failure.
std::optional<std::vector<std::string>> WriteArchives(const std::vector<ContentFile>& files,
                                                      const std::filesystem::path& folder,
                                                      const std::string& password);

[[nodiscard]] bool WriteText(const std::filesystem::path& file, const std::string& text);
std::optional<std::string> ReadText(const std::filesystem::path& file);
// A decimal version from "version.txt" text, surrounding white space allowed.
std::optional<long long> ParseVersion(const std::string& text);

struct DeployOption {
    std::string file;      // empty without --deploy
    std::string text;      // the file's JSON
    std::string archivePassword;
};
// Takes "--deploy FILE" out of args: the archive password (its default without the option) and
// the other deployment settings, installed as DeploySettings::Current. False (printed, no value
// shown) on a bad file.
[[nodiscard]] bool TakeDeployOption(std::vector<std::string>& args, DeployOption& out);

}  // namespace quendra::pack
