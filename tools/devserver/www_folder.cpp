// Building the "www" tree.
#include "tools/devserver/www_folder.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

#include "engine/assets/bundle_builder.h"
#include "framework/deploy_settings.h"

namespace quendra::devserver {
namespace fs = std::filesystem;

std::unique_ptr<WwwFolder> WwwFolder::Build(const std::string& source, std::string& error) {
    std::string pattern = (fs::temp_directory_path() / "quendra-www-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        error = "www: cannot make a temporary folder";
        return nullptr;
    }
    std::unique_ptr<WwwFolder> out(new WwwFolder(pattern));
    const fs::path root(out->folder_);
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(source, ec)) {
        if (!e.is_regular_file(ec)) continue;
        fs::copy_file(e.path(), root / e.path().filename(), ec);
        if (ec) {
            error = "www: cannot copy " + e.path().string() + ": " + ec.message();
            return nullptr;
        }
    }
    const fs::path built = root / ".bundles";
    auto result = BuildAssetBundles(source, built.string(), DeploySettings::Current()->KeyFingerprint());
    if (!result.ok) {
        error = "www: " + result.error;
        return nullptr;
    }
    for (const auto& e : fs::directory_iterator(built / "Resources", ec)) {
        fs::rename(e.path(), root / e.path().filename(), ec);
        if (ec) {
            error = "www: cannot place " + e.path().string() + ": " + ec.message();
            return nullptr;
        }
    }
    fs::remove_all(built, ec);
    return out;
}

WwwFolder::~WwwFolder() {
    std::error_code ec;
    fs::remove_all(folder_, ec);
}

}  // namespace quendra::devserver
