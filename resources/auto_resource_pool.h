// The cache behind the resource manager: the memory-resident set (process-wide, survives a game
// reset), the cache set (until the next scene clear), the fight set, the HD decision and the queue
// of interface skeletons. Main thread only.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/core/ref.h"
#include "resources/asset_bundle_table.h"
#include "resources/auto_resource_data.h"

namespace quendra {

class AudioClip;
class AutoResourceManager;
class Component;
class GameObject;
class Sprite;
class Texture2D;
class UIFont;

// Receives the built character's control (a SpineCtrl once that type is registered).
using SpineCallback = std::function<void(Component* spineCtrl)>;

struct QueueSpineStruct {
    SpineCallback func;
    bool isHomeHero = false;
};

using BundleSet = std::map<std::string, AutoResourceDataPtr, std::less<>>;

class AutoResourcePool {
public:
    static constexpr int kSpineRequestsPerClear = 10;

    explicit AutoResourcePool(AutoResourceManager* mgr = nullptr);

    // The live sets. The resident one is shared by every pool (a state of the shell context,
    // whose reset unloads it).
    static BundleSet& MemoryResideRes();
    // Unloads and forgets every bundle of `set`.
    static void Unload(BundleSet& set);
    BundleSet& CacheMemoryResideRes() { return m_CacheMemoryResideRes; }
    std::set<std::string>& FightCacheSet() { return m_FightCacheSet; }

    // HD decision, then the table (a malformed table is logged and left absent).
    void initialize();
    void initHD();
    void LoadAssetBudleTxt();
    const AssetBundleTable* table() const { return m_NorAllTable ? &*m_NorAllTable : nullptr; }
    void SetTable(std::optional<AssetBundleTable> t) { m_NorAllTable = std::move(t); }

    // Resident first, then cached, else loaded and filed. Never null; a failed load holds nothing.
    AutoResourceDataPtr CheckAndLoadAB(const std::string& name, std::optional<AssetType> t, bool isPersistence);
    AutoResourceDataPtr LoadABRes(const std::string& name, std::optional<AssetType> t, bool isPersistence);
    void CheckFight(const std::string& lowerName);

    // Templates are handed out as themselves (inactive scene objects, not copies).
    GameObject* GetUIPrefab(const std::string& name);
    GameObject* GetUIPrefab(const std::string& abName, const std::string& panel);
    GameObject* GetUIElement(const std::string& abName, const std::string& resName, const std::string& panelName = {});
    std::shared_ptr<Sprite> GetMapRes(const std::string& abName, const std::string& resName);
    std::shared_ptr<Texture2D> GetHeroTexture(const std::string& abName, const std::string& resName,
                                              const std::string& panelName = {});
    std::shared_ptr<AudioClip> GetAudio(const std::string& abName, const std::string& resName, bool isFource);
    // New copies.
    GameObject* GetHouse(const std::string& abName, const std::string& resName);
    std::shared_ptr<Sprite> GetHouseSprite(const std::string& abName, const std::string& resName);
    GameObject* GetEffect(const std::string& abName, const std::string& resName, const std::string& panelName = {});
    std::shared_ptr<Texture2D> GetUITexture(const std::string& resName, const std::string& panelName = {});
    UIFont* GetUIFont(const std::string& abName, const std::string& fontName);
    // A new controller copy from the built-in resources under AnimationPath.
    std::shared_ptr<Asset> GetAnimator(const std::string& abName, const std::string& resName,
                                       const std::string& panelName = {});
    // A new character from the cached bundle; null when the bundle has no skeleton data.
    Component* GetSpine(const std::string& name);

    // Serialised per name: a request starts once the earlier ones for that name are done.
    void GetUISpine(const std::string& name, SpineCallback func, bool isHomeHero);
    void GetUISpinePri(const std::string& name, SpineCallback func, bool isHomeHero);
    void SubSpineStruct(const std::string& name);
    const std::map<std::string, std::deque<QueueSpineStruct>>& LoadUISpineQueue() const { return m_LoadUISpineQueue; }
    int lastCacheSize() const { return mLastCacheSize; }

    void CloseUIPrefab(const std::string&) {}
    void CloseUIElement(const std::string&, const std::string&) {}
    void HeavyLoadAtlas() {}
    void OnUpdate() {}

    // The bundles whose dependencies are being loaded, outermost first. The guard's owner fails
    // its load once a cycle was found below it; the mark clears when the outermost load ends.
    class LoadingGuard {
    public:
        LoadingGuard(AutoResourcePool& pool, const std::string& lowerName);
        ~LoadingGuard();
        LoadingGuard(const LoadingGuard&) = delete;
        LoadingGuard& operator=(const LoadingGuard&) = delete;

    private:
        AutoResourcePool& pool_;
    };
    // "a -> b -> a" when `lowerName` is already being loaded; nullopt otherwise.
    std::optional<std::string> LoadingChainTo(const std::string& lowerName) const;
    void MarkCycle() { m_CycleFound = true; }
    bool CycleFound() const { return m_CycleFound; }

    int mAutoReleaseTime = 300;
    int mAutoCurTime = 0;

private:
    std::shared_ptr<Asset> Find(const std::string& abName, const std::string& assetName);
    template <class T>
    std::shared_ptr<T> FindAs(const std::string& abName, const std::string& assetName) {
        return AssetCast<T>(Find(abName, assetName));
    }
    GameObject* TemplateObject(std::string_view abName, std::string_view assetName);
    GameObject* TemplateCopy(const std::string& abName, const std::string& assetName);

    std::optional<AssetBundleTable> m_NorAllTable;
    BundleSet m_CacheMemoryResideRes;
    std::set<std::string> m_FightCacheSet;
    AutoResourceManager* m_Mgr;
    std::map<std::string, std::deque<QueueSpineStruct>> m_LoadUISpineQueue;
    int mLastCacheSize = 0;
    std::vector<std::string> m_Loading;
    bool m_CycleFound = false;
};

}  // namespace quendra
