// A device, a package and an update server for the content pipeline: the game manager with its
// loading screen and download thread, a packaged content set built with the shell's own zip
// writer, and quendra-devserver serving an update tree.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "devserver/devserver_process.h"
#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/zip_writer.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_event_listener.h"
#include "framework/app_const.h"
#include "framework/base.h"
#include "framework/facade.h"
#include "framework/framework_components.h"
#include "framework/noti_const.h"
#include "framework/util.h"
#include "net/common_use_config.h"
#include "scripting/lua_manager.h"
#include "scripting/scripting_setup.h"
#include "shell/game_start.h"
#include "support/engine_fixture.h"
#include "update/archive_password.h"
#include "update/game_manager.h"
#include "update/loading_ui.h"
#include "update/thread_manager.h"
#include "update/un_zip_manager.h"

namespace quendra::test {

class PipelineTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Time::UseFrameClockForRealtime(false);
        ShellContext::Reset();
        RegisterFrameworkComponents();
        RegisterScriptingComponents();
        RegisterUIComponents();
        RegisterLoadingComponents();
        OpenUpdateDownloads();
        OpenGameManager();
        GameManager::startExtract = false;
        GameManager::summary() = {};
        ASSERT_TRUE(BuiltinResources::Mount(std::string(QUENDRA_SOURCE_DIR) + "/content/demo/builtin"));
        Application::SetProfile(DeviceProfile{RuntimePlatform::Android, dir / "device", dir / "app",
                                              "jar:file://" + (dir / "app") + "!/assets"});
        Settings::Open(dir / "device/settings.json");
    }
    void TearDown() override {
        World::Shutdown();
        ShellContext::Reset();
        Settings::Close();
        AppFacade::Reset();
        EngineTest::TearDown();
    }

    // The game manager on its object, with the download thread beside it.
    GameManager* StartManager() {
        // The object must outlive scene loads. The thread manager is added before the game
        // manager, so it is already there when the latter starts.
        World::Get().DontDestroyOnLoad(GameObject::Create("GameManager"));
        AppFacade::Instance().AddManager<ThreadManager>("ThreadManager");
        gm = AppFacade::Instance().AddManager<GameManager>("GameManager");
        return gm;
    }
    // Frames until `done`, waiting on the hand-off for the worker threads; false after 60 s.
    template <class F>
    bool RunUntil(F done) {
        // Each frame advances game time by 1/60 s, while the limit of 60 s is real time.
        return test::RunFramesUntil(done, 1.0 / 60, std::chrono::seconds(60));
    }
    // Looks at the requested stage, not the shown one, so it turns true before the bar has let the
    // switch happen. The instance is checked first, as there may be no screen yet.
    bool ContentStarted() { return LoadingUI::Instance() && LoadingUI::Instance()->NextType == LoadingType::Loading; }

    // An archive holding `files` (relative name -> bytes), with a folder entry before each folder's files.
    static void WriteArchive(const std::string& path, const std::map<std::string, std::string>& files) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        auto zip = ZipWriter::Create(path);
        ASSERT_TRUE(zip);
        std::set<std::string> folders;
        for (auto& [name, bytes] : files) {
            // Walks the slashes from left to right: "a/b/c.txt" yields "a/" and then "a/b/".
            // insert reports true just the first time, so a folder shared by several files gets
            // one entry, ahead of its contents.
            for (size_t p = name.find('/'); p != std::string::npos; p = name.find('/', p + 1)) {
                if (folders.insert(name.substr(0, p + 1)).second) {
                    ASSERT_TRUE(zip->AddDirectory(name.substr(0, p + 1)));
                }
            }
            ASSERT_TRUE(zip->Add(name, bytes, ArchivePassword::Current()));
        }
        // Closing writes the zip's directory at the end of the file; without it the archive could
        // not be read. A failed ASSERT here leaves this helper, not the calling test.
        ASSERT_TRUE(zip->Close());
    }
    // The packaged content: list files and `archives` (name -> files); "version.txt" says `version`.
    void WritePackage(int version, const std::map<std::string, std::map<std::string, std::string>>& archives,
                      const std::string& filesTxt = "") {
        std::string assets = dir / "app/assets/";
        WriteFile(assets + "version.txt", std::to_string(version) + "\n");
        WriteFile(assets + "assetBundle.txt", "{}");
        WriteFile(assets + "loader.txt", "");
        WriteFile(assets + "files.txt", filesTxt);
        std::string zipTxt;
        for (auto& [name, files] : archives) {
            // zip.txt names one archive per line in the map's sorted order, and is empty when
            // there are none.
            zipTxt += name + "\n";
            WriteArchive(assets + name, files);
        }
        WriteFile(assets + "zip.txt", zipTxt);
    }
    // A data folder as an earlier run left it.
    void WriteInstalled(int version, const std::map<std::string, std::string>& files, bool withList = true) {
        std::string data = Util::DataPath();
        std::filesystem::create_directories(data + "data");
        std::filesystem::create_directories(data + "Resources");
        WriteFile(data + "version.txt", std::to_string(version));
        std::string list;
        for (auto& [name, bytes] : files) {
            WriteFile(data + name, bytes);
            // A list line is the relative name, a bar and the MD5 of the bytes just written, so
            // the list matches the files on disk.
            list += name + "|" + Util::md5(bytes) + "\n";
        }
        // Passing false leaves a data folder that has files and a version but no list.
        if (withList) WriteFile(data + "files.txt", list);
        // Stored in the settings that SetUp opened, with the running build's version, so the
        // folder does not look like one from another app version.
        Settings::SetInt("AppVersion", AppConst::Version);
        Settings::SetInt("ExtractResource", 0);
    }
    // An update tree served by quendra-devserver; `routes` injects faults.
    void Serve(const std::map<std::string, std::string>& tree, nlohmann::json routes = nlohmann::json::object()) {
        // The tree is on disk before the server starts, so the first request already finds it.
        for (auto& [name, bytes] : tree) WriteFile(dir / ("tree/" + name), bytes);
        server = std::make_unique<DevServerProcess>(
            nlohmann::json{{"trees", {{"update", dir / "tree"}}}, {"routes", routes}, {"hang_ms", 3000}});
        ASSERT_TRUE(server->ok());
        // "update/" is the name the tree was given above; the address is known only once the
        // server is up.
        CommonUseConfig::updateUrl = server->base() + "update/";
    }
    // The same line format as in WriteInstalled. `eol` allows lists with other line ends, such as
    // "\r\n".
    static std::string FilesTxt(const std::map<std::string, std::string>& files, const std::string& eol = "\n") {
        std::string out;
        for (auto& [name, bytes] : files) out += name + "|" + Util::md5(bytes) + eol;
        return out;
    }

    // Declared before the server and so destroyed after it: the server stops while its folder
    // still exists.
    TempDir dir;
    // Not owned. It is null until StartManager and must not be used after the world is shut down.
    GameManager* gm = nullptr;
    std::unique_ptr<DevServerProcess> server;
};

}  // namespace quendra::test
