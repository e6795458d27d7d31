// Running quendra-pack as users do, sample data folders, and installing packed content the way
// the first-run extraction and the quick update do.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "framework/util.h"
#include "framework/shell_context.h"
#include "support/engine_fixture.h"
#include "support/run_command.h"
#include "update/archive_password.h"
#include "update/un_zip_manager.h"

namespace quendra::test {

using PackResult = CommandResult;

inline PackResult RunPack(const std::vector<std::string>& args, bool withErrors = true) {
    return RunCommand(QUENDRA_BIN_DIR "/quendra-pack", args, withErrors);
}

// path -> bytes
using Tree = std::map<std::string, std::string>;

inline void WriteTree(const std::filesystem::path& root, const Tree& tree) {
    for (const auto& [path, bytes] : tree) WriteFile((root / path).string(), bytes);
}

// "path|md5" lines as the packer must write them.
inline std::map<std::string, std::string> ParseFilesList(const std::string& text) {
    std::map<std::string, std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        size_t bar = line.find('|');
        EXPECT_NE(bar, std::string::npos) << line;
        if (bar != std::string::npos) out[line.substr(0, bar)] = line.substr(bar + 1);
        start = end + 1;
    }
    return out;
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// The device's data folder below a temp folder, and extraction runs into it.
class InstallTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        DeviceProfile device;
        device.platform = RuntimePlatform::Android;
        device.persistentDataPath = (dir.path / "device").string();
        Application::SetProfile(device);
        ShellContext::Reset();
        installed = UnZipManager::UtilPath();
        std::filesystem::create_directories(installed);
    }
    void TearDown() override {
        ShellContext::Reset();
        Application::Reset();
        EngineTest::TearDown();
    }

    // Copies `names` (relative to `from`) into the data folder and unpacks them; true when the
    // run finished, false when it reported a failure.
    bool Unpack(const std::filesystem::path& from, const std::vector<std::string>& names) {
        for (const std::string& name : names) {
            std::filesystem::create_directories(std::filesystem::path(installed + name).parent_path());
            std::filesystem::copy_file(from / name, installed + name,
                                       std::filesystem::copy_options::overwrite_existing);
        }
        std::atomic<int> finished{0}, failed{0};
        UnZipManager::UnZip(names, nullptr, [&] { ++finished; }, [&](const std::vector<std::string>&) { ++failed; });
        UnZipManager::Shutdown();
        EXPECT_EQ(finished + failed, 1);
        return finished == 1;
    }

    // Every entry of a "files.txt" is installed with its digest.
    void ExpectInstalled(const std::string& filesList) {
        auto entries = ParseFilesList(filesList);
        EXPECT_FALSE(entries.empty());
        for (const auto& [path, md5] : entries) {
            SCOPED_TRACE(path);
            auto actual = Util::TryMd5File(installed + path);
            ASSERT_TRUE(actual);
            EXPECT_EQ(*actual, md5);
        }
    }

    TempDir dir;
    std::string installed;
};

}  // namespace quendra::test
