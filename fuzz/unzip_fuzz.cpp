// Extraction of arbitrary bytes into a scratch folder: nothing may be written beside it, no
// symlink may come out of it, and progress stays within [0, 1].
#include <unistd.h>

#include <filesystem>
#include <span>
#include <string>

#include "fuzz/targets.h"
#include "update/up_zip_struct.h"

namespace {

namespace fs = std::filesystem;

// <scratch>/a/b/out: "../" and "../../" names would land in a/b or a, where they are seen.
// Removed when the process exits.
struct ScratchFolder {
    fs::path root;
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "quendra-fuzz-unzip-XXXXXX").string();
        quendra::fuzz::Check(mkdtemp(pattern.data()) != nullptr);
        root = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

const fs::path& Scratch() {
    static const ScratchFolder folder;
    return folder.root;
}

// Only the chain a/b/out, and nothing but plain files and folders inside out.
void CheckScratch(const fs::path& out) {
    using quendra::fuzz::Check;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(Scratch(), ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        const auto rel = p.lexically_relative(Scratch()).string();
        if (rel == "a" || rel == "a/b" || rel == "a/b/out") continue;
        Check(rel.rfind("a/b/out/", 0) == 0);
        Check(!it->is_symlink(ec) && (it->is_regular_file(ec) || it->is_directory(ec)));
    }
    Check(!ec);
}

}  // namespace

int quendra::fuzz::FuzzUnzip(const std::uint8_t* data, std::size_t size) {
    const fs::path out = Scratch() / "a" / "b" / "out";
    std::error_code ec;
    fs::remove_all(Scratch() / "a", ec);
    fs::create_directories(out, ec);
    Check(!ec);
    bool progressOk = true;
    auto progress = [&](double fraction, int index) {
        if (!(fraction >= 0 && fraction <= 1) || index != 7) progressOk = false;
    };
    // The production path unpacks with the content password; odd sizes try none.
    const std::string password = size % 2 ? "" : "secret";
    (void)UpZipStruct::UnzipFile(std::as_bytes(std::span(data, size)), out.string() + "/", password, progress, 7);
    Check(progressOk);
    CheckScratch(out);
    fs::remove_all(Scratch() / "a", ec);
    return 0;
}
