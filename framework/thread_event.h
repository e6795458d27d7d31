// One job for the download thread.
#pragma once

#include <any>
#include <string>
#include <vector>

namespace quendra {

struct ThreadEvent {
    std::string Key;  // "UpdateExtract" or "UpdateDownload"
    std::vector<std::any> evParams;
};

}  // namespace quendra
