// The update's list files from arbitrary text: "files.txt", "quick.txt", "zip.txt" and
// "quickList.txt". Every accepted archive name stays in the data folder, and a file list that
// parses reads back the same from what it would install.
#include <algorithm>
#include <cctype>
#include <set>
#include <string>

#include "fuzz/targets.h"
#include "update/safe_path.h"
#include "update/update_support.h"

namespace {

using quendra::fuzz::Check;
namespace US = quendra::UpdateSupport;

constexpr std::string_view kData = "/data/app/";

void CheckArchives(const US::ArchiveList& list) {
    Check(list.names.size() + (list.refused ? 1 : 0) <= list.lines);
    for (const auto& name : list.names) {
        const auto target = quendra::SafePath::Resolve(kData, name);
        Check(target && target->rfind(kData.substr(0, kData.size() - 1), 0) == 0);
    }
}

void CheckFileList(std::string_view text) {
    const auto list = US::ParseFileList(text);
    if (!list.error.empty()) {
        Check(list.entries.empty() && list.normalised.empty());
        return;
    }
    std::set<std::string> paths;
    for (const auto& e : list.entries) {
        Check(paths.insert(US::Trim(e.path)).second);
        Check(e.md5.size() == 32 && std::all_of(e.md5.begin(), e.md5.end(), [](unsigned char c) {
                  return std::isdigit(c) || (c >= 'a' && c <= 'f');
              }));
    }
    // What is installed is read again by the next update: it must give the same entries.
    const auto again = US::ParseFileList(list.normalised);
    Check(again.error.empty() && again.entries.size() == list.entries.size());
    for (std::size_t i = 0; i < list.entries.size(); ++i)
        Check(again.entries[i].path == list.entries[i].path && again.entries[i].md5 == list.entries[i].md5);
    Check(again.normalised == list.normalised);
}

}  // namespace

int quendra::fuzz::FuzzUpdateLists(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = Text(data, size);
    CheckFileList(text);
    CheckArchives(US::ParseQuickList(text, kData));
    CheckArchives(US::ParseZipList(text, kData));
    const auto lines = US::TrimmedLines(text);
    if (!lines.empty()) Check(US::ListsQuickPack(text, lines.back()));
    return 0;
}
