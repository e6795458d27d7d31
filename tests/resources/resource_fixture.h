// A data folder with bundles built by the packer, a registered resource manager, and clean sets.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "assets/content_fixture.h"
#include "engine/assets/asset_bundle.h"
#include "engine/core/settings.h"
#include "framework/facade.h"
#include "framework/game_reset.h"
#include "framework/util.h"
#include "resources/auto_resource_const.h"
#include "resources/auto_resource_manager.h"
#include "resources/auto_resource_pool.h"
#include "scripting/memory_hooks.h"

namespace quendra::test {

class ResourceTest : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        DeviceProfile p;
        // Both bundle folders are plain folders on this platform.
        p.platform = RuntimePlatform::IPhonePlayer;
        p.persistentDataPath = root.str();
        p.dataPath = root / "app";
        p.systemMemorySize = 4096;
        Application::SetProfile(p);
        Settings::Open(root / "settings.json");
        MemoryHooks::SetUnloadUnusedAssets([this] { ++memoryClears; });
        AutoResourceConst::isHD = false;
        ShellContext::Reset();
        AppFacade::Reset();
    }
    void TearDown() override {
        AppFacade::Reset();
        ShellContext::Reset();
        AutoResourceConst::isHD = false;
        MemoryHooks::SetUnloadUnusedAssets(nullptr);
        AssetBundle::UnloadAllAssetBundles(false);
        Settings::Close();
        ContentTest::TearDown();
    }

    std::string DataFolder() const { return Util::DataPath(); }
    std::string PackagedFolder() const { return Util::AppContentPath(); }

    // A bundle source "folder" (bundle name = its lower case) holding `assets` (file -> bytes).
    void Bundle(const std::string& folder, const std::vector<std::pair<std::string, std::string>>& assets,
                const std::vector<std::string>& deps = {}) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& [file, bytes] : assets) {
            Source(folder + "/" + file, bytes);
            list.push_back(file);
        }
        SourceJson(folder + "/bundle.src.json", {{"dependencies", deps}, {"assets", list}});
    }
    static std::string Template(const std::string& name) { return nlohmann::json{{"name", name}}.dump(); }

    // Packs the sources into the data folder (bundles and assetBundle.txt).
    void Pack() {
        auto r = BuildAssetBundles(src.str(), DataFolder(), "k3y5");
        ASSERT_TRUE(r.ok) << r.error;
    }
    // Edits the packed table, e.g. to list a sub-asset the bundle lacks.
    void EditTable(const std::function<void(nlohmann::json&)>& edit) {
        auto t = nlohmann::json::parse(ReadFile(DataFolder() + "assetBundle.txt"));
        edit(t);
        WriteFile(DataFolder() + "assetBundle.txt", t.dump());
    }

    // The registered manager on a "GameManager" object, initialised.
    AutoResourceManager* Manager(bool initialise = true) {
        if (!GameObject::Find("GameManager")) GameObject::Create("GameManager");
        auto* m = AppFacade::Instance().AddManager<AutoResourceManager>("AutoResourceManager");
        if (!m) m = AppFacade::Instance().GetManager<AutoResourceManager>("AutoResourceManager");
        if (initialise) m->init();
        return m;
    }

    static size_t LoadedBundleCount() { return AssetBundle::GetAllLoadedAssetBundles().size(); }

    TempDir root;
    int memoryClears = 0;
};

}  // namespace quendra::test
