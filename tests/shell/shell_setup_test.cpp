// Set-up refusals: a host profile with wrongly typed device fields, a data folder sharing a folder
// with the package.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "shell/shell_setup.h"
#include "support/engine_fixture.h"
#include "support/run_command.h"

namespace quendra {
namespace {

namespace fs = std::filesystem;

class ShellSetupTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(tmp / "app/builtin"); }
    void TearDown() override { ShellSetup::Close(); }
    std::string Host(const std::string& json) {
        std::ofstream(tmp / "host.json") << json;
        return tmp / "host.json";
    }
    test::TempDir tmp;
};

TEST_F(ShellSetupTest, WronglyTypedDeviceFieldIsOneErrorNamingTheKey) {
    struct Case {
        const char* name;
        const char* host;
        const char* error;  // a part of the one-line error
    };
    const Case cases[] = {
        {"device not an object", R"({"device": 3})", "\"device.\" must be an object"},
        {"platform a number", R"({"device": {"platform": 7}})", "\"device.platform\" must be a string, not an integer"},
        {"memory a string", R"({"device": {"systemMemorySize": "lots"}})",
         "\"device.systemMemorySize\" must be an integer, not a string"},
        {"path an array", R"({"device": {"persistentDataPath": []}})",
         "\"device.persistentDataPath\" must be a string, not an array"},
        {"width beyond int", R"({"device": {"screenWidth": 99999999999}})", "\"device.screenWidth\" is out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(ShellSetup::Open({tmp / "app", tmp / "data", Host(c.host)}, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_NE(error.find("host.json"), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
        ShellSetup::Close();
    }
}

TEST_F(ShellSetupTest, DataFolderMustLieApartFromThePackage) {
    struct Case {
        const char* name;
        const char* device;  // the host profile's device object; "@" stands for the temp folder
        bool ok;
        const char* app = "app";
    };
    const Case cases[] = {
        {"android, data beside the package", R"({})", true},
        {"windows player: data is the packaged content", R"({"platform": "WindowsPlayer"})", false},
        {"windows player, content elsewhere", R"({"platform": "WindowsPlayer", "streamingAssetsPath": "@/content"})",
         true},
        {"data inside the package", R"({"persistentDataPath": "@/app/inner"})", false},
        {"data around the package", R"({"persistentDataPath": "@"})", false, "glimveil/app"},
        {"a prefix is not a parent", R"({"persistentDataPath": "@/app2"})", true},
        {"iOS content inside the data folder",
         R"({"platform": "IPhonePlayer", "persistentDataPath": "@/p", "dataPath": "@/p/glimveil"})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string device = c.device;
        for (size_t at; (at = device.find('@')) != std::string::npos;) device.replace(at, 1, tmp.str());
        fs::create_directories(tmp / (std::string(c.app) + "/builtin"));
        std::string error;
        bool ok = ShellSetup::Open({tmp / c.app, tmp / "data", Host(R"({"device": )" + device + "}")}, error);
        EXPECT_EQ(ok, c.ok) << error;
        if (!c.ok) {
            EXPECT_NE(error.find("must lie apart from"), std::string::npos) << error;
        }
        ShellSetup::Close();
    }
}

TEST_F(ShellSetupTest, PlayerExitsWithStatusTwoOnARefusedConfiguration) {
    const std::string player = std::string(QUENDRA_BIN_DIR) + "/quendra";
    for (const char* host : {R"({"device": {"platform": "WindowsPlayer"}})", R"({"device": {"screenWidth": "wide"}})"}) {
        SCOPED_TRACE(host);
        auto r = test::RunCommand(player, {"run", "--app", tmp / "app", "--data", tmp / "data", "--host", Host(host),
                                           "--frames", "1"},
                                  true);
        EXPECT_EQ(r.status, 2) << r.output;
        EXPECT_NE(r.output.find("quendra: "), std::string::npos) << r.output;
    }
    EXPECT_TRUE(fs::is_directory(tmp / "app/builtin")) << "nothing of the package is touched";
}

}  // namespace
}  // namespace quendra
