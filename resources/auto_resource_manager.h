// AutoResourceManager ("AutoResourceManager"): the one door to game art. Forwards every request to
// its pool, runs the routines that need frames (main-scene start load, asynchronous bundle files,
// interface skeletons), keeps the fight flag and performs the release orders. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/base.h"
#include "resources/auto_resource_pool.h"

namespace quendra {

class AssetBundle;

class AutoResourceManager : public Manager {
    QUENDRA_COMPONENT(AutoResourceManager)
public:
    using ProgressFn = std::function<void(float)>;
    using BundleCallback = std::function<void(std::shared_ptr<AssetBundle>)>;

    AutoResourceManager();
    ~AutoResourceManager() override;

    // HD decision and table read; ends any fight.
    void init();
    // The eleven resident start bundles, one a frame, with progress 0.4 + 0.6 k / 11; at once with 1
    // after a reset that was not an HD switch (the resident set survived it).
    void LoadMainSceneCoroutine(ProgressFn resourceProgress, std::function<void()> finishFunc);
    // The same, reporting to the loading screen's target progress (a ProgressDisplay component).
    void LoadMainScene(Component* loadingUi, std::function<void()> finishFunc);
    void LoadPvpMapScene();

    bool IsFighting() const { return mIsFighting; }
    float LoadPross() const { return loadPross; }
    // Also moves the loading screen's target progress.
    void SetLoadPross(float v);

    GameObject* GetUIPrefab(const std::string& name) { return m_Pool->GetUIPrefab(name); }
    GameObject* GetUIPrefab(const std::string& abName, const std::string& panelName) {
        return m_Pool->GetUIPrefab(abName, panelName);
    }
    GameObject* GetUIElement(const std::string& abName, const std::string& resName, const std::string& panelName = {}) {
        return m_Pool->GetUIElement(abName, resName, panelName);
    }
    std::shared_ptr<Sprite> GetMapRes(const std::string& abName, const std::string& resName) {
        return m_Pool->GetMapRes(abName, resName);
    }
    std::shared_ptr<Texture2D> GetHeroTexture(const std::string& abName, const std::string& resName,
                                              const std::string& panelName = {}) {
        return m_Pool->GetHeroTexture(abName, resName, panelName);
    }
    GameObject* GetHousePrefab(const std::string& abName, const std::string& resName) {
        return m_Pool->GetHouse(abName, resName);
    }
    std::shared_ptr<Sprite> GetHouseSprite(const std::string& abName, const std::string& resName) {
        return m_Pool->GetHouseSprite(abName, resName);
    }
    std::shared_ptr<Texture2D> GetUITexture(const std::string& resName, const std::string& panelName = {}) {
        return m_Pool->GetUITexture(resName, panelName);
    }
    UIFont* GetUIFont(const std::string& abName, const std::string& resName) { return m_Pool->GetUIFont(abName, resName); }
    GameObject* GetEffect(const std::string& abName, const std::string& resName, const std::string& panelName = {}) {
        return m_Pool->GetEffect(abName, resName, panelName);
    }
    std::shared_ptr<AudioClip> GetAudio(const std::string& abName, const std::string& resName, bool isFource) {
        return m_Pool->GetAudio(abName, resName, isFource);
    }
    std::shared_ptr<Asset> GetAnimator(const std::string& abName, const std::string& resName,
                                       const std::string& panelName = {}) {
        return m_Pool->GetAnimator(abName, resName, panelName);
    }
    Component* GetSpine(const std::string& name) { return m_Pool->GetSpine(name); }
    // `func` runs at most once, on the built character; never when the load fails.
    void GetUISpine(const std::string& name, SpineCallback func) { m_Pool->GetUISpine(name, std::move(func), false); }
    void GetHomeUISpine(const std::string& name, SpineCallback func) { m_Pool->GetUISpine(name, std::move(func), true); }
    void CloseUIPrefab(const std::string&) {}
    void CloseUIElement(const std::string&, const std::string&) {}

    // `callback` gets the bundle, or null when the file cannot be opened; dropped with the manager.
    void LoadAssetbundleAsync(const std::string& finalPath, BundleCallback callback);
    // The interface-skeleton build on `ard` (skeleton data base name `sdName`).
    void LoadUISpineAsync(AutoResourceDataPtr ard, const std::string& name, const std::string& sdName,
                          const std::string& matName, const std::string& abName, SpineCallback func, bool isHomeHero);

    void InFight() { mIsFighting = true; }
    void ClearFight();
    void ClearScene();
    void ClearAllRes();
    void SignResourceCache(const std::string& name);
    void UnSignResourceCache(const std::string& name);

    AutoResourcePool& pool() { return *m_Pool; }

    void Update() override;

private:
    Routine MainSceneRoutine(ProgressFn progress, std::function<void()> finish);
    Routine BundleFileRoutine(std::string path, BundleCallback callback);
    Routine UISpineRoutine(AutoResourceDataPtr ard, std::string name, std::string sdName, SpineCallback func,
                           bool isHomeHero);

    std::unique_ptr<AutoResourcePool> m_Pool;
    bool mIsFighting = false;
    float loadPross = 0;
};

}  // namespace quendra
