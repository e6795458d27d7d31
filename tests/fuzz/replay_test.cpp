// Every fuzz target's body over its checked-in seeds and the inputs that once broke it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "fuzz/targets.h"

namespace quendra {
namespace {

namespace fs = std::filesystem;

// Runs the fuzz target bodies as ordinary tests over stored input files. The table pairs a name
// with a body; the name selects the input folders and also becomes the test's name. For each
// target the test calls the shared setup, gathers the files, and feeds their bytes to the body one
// file at a time, expecting 0 back.
struct Target {
    const char* name;
    int (*body)(const std::uint8_t*, std::size_t);
};
const Target kTargets[] = {
    {"code_factory", fuzz::FuzzCodeFactory},   {"byte_buffer", fuzz::FuzzByteBuffer},
    {"zip_reader", fuzz::FuzzZipReader},       {"unzip", fuzz::FuzzUnzip},
    {"asset_bundle", fuzz::FuzzAssetBundle},   {"host_profile", fuzz::FuzzHostProfile},
    {"object_template", fuzz::FuzzObjectTemplate}, {"bundle_table", fuzz::FuzzBundleTable},
    {"deploy_settings", fuzz::FuzzDeploySettings}, {"update_lists", fuzz::FuzzUpdateLists},
    {"startup_replies", fuzz::FuzzStartupReplies},
};

// Passing an error code makes a folder that does not exist count as empty instead of throwing, so
// a target may lack one of the two kinds. Directory order is unspecified; sorting gives the same
// replay order on each run.
std::vector<fs::path> Inputs(const std::string& target) {
    std::vector<fs::path> files;
    for (const char* kind : {"corpus", "regressions"}) {
        const fs::path dir = fs::path(QUENDRA_SOURCE_DIR) / "fuzz" / kind / target;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir, ec))
            if (e.is_regular_file()) files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

class FuzzReplay : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzReplay, SeedsAndRegressionsPass) {
    fuzz::Setup();
    const auto files = Inputs(GetParam().name);
    // Without this check a misspelt folder name would leave the loop with nothing to do and the
    // test would pass.
    ASSERT_FALSE(files.empty()) << "no seeds for " << GetParam().name;
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        std::ifstream in(file, std::ios::binary);
        // The extra parentheses around the first argument keep this from being parsed as a
        // function declaration.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A broken invariant aborts the program: the last line printed names the input.
        std::fprintf(stderr, "replay %s\n", file.string().c_str());
        EXPECT_EQ(GetParam().body(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
    }
    Log::SetConsoleEnabled(true);
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique
// within the suite.
INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quendra
