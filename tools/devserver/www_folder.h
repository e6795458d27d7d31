// The "www" tree: pictures and remote bundles for the run-time loaders, made from a source folder.
#pragma once

#include <memory>
#include <string>

namespace quendra::devserver {

// A temporary folder holding the files at the top of the source folder as they are (pictures) and
// every bundle source below it built by the packer, each bundle at the top under its name.
// Removed when the object goes.
class WwwFolder {
public:
    // Null with the reason in `error` when a bundle source does not build.
    static std::unique_ptr<WwwFolder> Build(const std::string& source, std::string& error);
    ~WwwFolder();
    WwwFolder(const WwwFolder&) = delete;
    WwwFolder& operator=(const WwwFolder&) = delete;

    const std::string& folder() const { return folder_; }

private:
    explicit WwwFolder(std::string folder) : folder_(std::move(folder)) {}
    std::string folder_;
};

}  // namespace quendra::devserver
