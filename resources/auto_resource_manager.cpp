// Resource manager: start load, file loads, interface skeletons, and the release orders.
#include "resources/auto_resource_manager.h"

#include <algorithm>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/asset_bundle_request.h"
#include "engine/core/log.h"
#include "framework/game_reset.h"
#include "resources/auto_resource_const.h"
#include "resources/progress_display.h"
#include "resources/spine_builder.h"
#include "scripting/call_bridge.h"

namespace quendra {

// Drives the work that spans frames and decides what is released. Coroutines load the start
// bundles, open bundle files and build interface skeletons, while the pool does the loading and
// look-ups. Loaded bundles sit in two sets: the pool's cache, emptied by ClearScene, and the
// resident set, which ClearScene leaves alone and ClearAllRes also releases. SignResourceCache
// moves a bundle from the first to the second, and ClearFight releases only the cached bundles
// named in the fight set.
AutoResourceManager::AutoResourceManager() : m_Pool(std::make_unique<AutoResourcePool>(this)) {}
AutoResourceManager::~AutoResourceManager() = default;

void AutoResourceManager::init() {
    m_Pool->initialize();
    mIsFighting = false;
}

void AutoResourceManager::Update() { m_Pool->OnUpdate(); }

void AutoResourceManager::SetLoadPross(float v) {
    loadPross = v;
    ResourceProgress::Report(v);
}

void AutoResourceManager::LoadMainSceneCoroutine(ProgressFn resourceProgress, std::function<void()> finishFunc) {
    StartCoroutine(MainSceneRoutine(std::move(resourceProgress), std::move(finishFunc)));
}

void AutoResourceManager::LoadMainScene(Component* loadingUi, std::function<void()> finishFunc) {
    // Held as a Ref because the load runs over many frames: if the loading screen is destroyed
    // meanwhile, progress is dropped and the load goes on. A component that is not a
    // ProgressDisplay is ignored too.
    Ref<Component> ui(loadingUi);
    LoadMainSceneCoroutine(
        [ui](float p) {
            if (auto* display = dynamic_cast<ProgressDisplay*>(ui.Get())) display->SetValue(p);
        },
        std::move(finishFunc));
}

Routine AutoResourceManager::MainSceneRoutine(ProgressFn progress, std::function<void()> finish) {
    // Refers to the coroutine's own copy of `progress`, which lives in its frame across the waits.
    auto report = [&progress](float p) {
        if (progress) progress(p);
    };
    // After a normal reset the resident bundles are still loaded.
    if (GameReset().resetIndex >= 1 && !GameReset().isChangeHD) {
        report(1);
        if (finish) finish();
        co_return;
    }
    const auto& names = AutoResourceConst::MianWriteRes;
    const double n = static_cast<double>(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        (void)m_Pool->CheckAndLoadAB(names[i], std::nullopt, true);
        // The first of 11 bundles reports 1 / 11 * 0.6 + 0.4, about 0.45, and the last reports 1;
        // min stops rounding from going above 1. A bundle that fails still counts, and `finish`
        // still runs.
        report(static_cast<float>(std::min(1.0, static_cast<double>(i + 1) / n * 0.6 + 0.4)));
        co_await EndOfFrame{};
    }
    if (finish) finish();
}

// Loads within the call, with no wait between bundles, and not as resident.
void AutoResourceManager::LoadPvpMapScene() {
    for (const char* name : AutoResourceConst::PvpRes) (void)m_Pool->CheckAndLoadAB(name, std::nullopt, false);
}

void AutoResourceManager::LoadAssetbundleAsync(const std::string& finalPath, BundleCallback callback) {
    StartCoroutine(BundleFileRoutine(finalPath, std::move(callback)));
}

Routine AutoResourceManager::BundleFileRoutine(std::string path, BundleCallback callback) {
    auto request = AssetBundle::LoadFromFileAsync(path);
    // Polled by hand: a lambda capturing a shared_ptr inside a co_await temporary is released twice by GCC 12.
    while (!request->isDone()) co_await NextFrame{};
    // A failed file still reaches the callback, as null, so the waiting load can report its
    // failure.
    if (!request->assetBundle()) Log::Error("assetbundle file " + path + " failed to load: " + request->error());
    if (callback) callback(request->assetBundle());
}

void AutoResourceManager::LoadUISpineAsync(AutoResourceDataPtr ard, const std::string& name, const std::string& sdName,
                                           const std::string&, const std::string&, SpineCallback func,
                                           bool isHomeHero) {
    StartCoroutine(UISpineRoutine(std::move(ard), name, sdName, std::move(func), isHomeHero));
}

// Each path that leaves this manager alive ends in SubSpineStruct, or the skeleton queue would not
// move on. `func` is skipped when the data is absent or no character was built.
Routine AutoResourceManager::UISpineRoutine(AutoResourceDataPtr ard, std::string name, std::string sdName,
                                            SpineCallback func, bool isHomeHero) {
    co_await EndOfFrame{};
    const std::string dataName = SkeletonDataName(sdName, isHomeHero);
    if (!ard || !ard->GetRes(dataName)) {
        m_Pool->SubSpineStruct(name);
        co_return;
    }
    co_await WaitSeconds{0.2};
    Component* ctrl = BuildSpineCharacter(*ard, name, dataName);
    // The character goes on using the assets, so the bundle is unloaded without them.
    ard->UnLoadBundle(false);
    if (ctrl && func) {
        // The callback may destroy the character or this manager; the queue goes on only if we are alive.
        Ref<AutoResourceManager> self(this);
        func(ctrl);
        if (!self) co_return;
    }
    m_Pool->SubSpineStruct(name);
}

void AutoResourceManager::ClearFight() {
    mIsFighting = false;
    auto& cache = m_Pool->CacheMemoryResideRes();
    // A copy, so the loop does not depend on the pool's set staying unchanged. A name signed as
    // resident during the fight is no longer in the cache, so it is skipped and survives.
    const std::set<std::string> fight = m_Pool->FightCacheSet();
    for (const auto& name : fight) {
        auto it = cache.find(name);
        if (it == cache.end()) continue;
        // Keeps the data alive past the erase, so it can still be unloaded.
        AutoResourceDataPtr data = it->second;
        cache.erase(it);
        data->UnLoadBundle(true);
    }
    m_Pool->FightCacheSet().clear();
    Util::ClearMemory();
}

void AutoResourceManager::ClearScene() {
    mIsFighting = false;
    AutoResourcePool::Unload(m_Pool->CacheMemoryResideRes());
    Util::ClearMemory();
}

// Releases the start bundles too. MainSceneRoutine loads them again only on a first start or after
// an HD switch, not after a normal reset.
void AutoResourceManager::ClearAllRes() {
    mIsFighting = false;
    AutoResourcePool::Unload(m_Pool->CacheMemoryResideRes());
    AutoResourcePool::Unload(AutoResourcePool::MemoryResideRes());
    Util::ClearMemory();
}

// A cached bundle is moved without being loaded again. Only this entry moves; its dependencies
// stay in the set they are in.
void AutoResourceManager::SignResourceCache(const std::string& name) {
    const std::string lower = ToLowerAscii(name);
    auto& cache = m_Pool->CacheMemoryResideRes();
    if (auto it = cache.find(lower); it != cache.end()) {
        AutoResourceDataPtr data = it->second;
        cache.erase(it);
        data->m_IsPersistence = true;
        AutoResourcePool::MemoryResideRes()[lower] = std::move(data);
        return;
    }
    (void)m_Pool->CheckAndLoadAB(lower, std::nullopt, true);
}

// Does not undo the move into the resident set: the bundle is unloaded with its assets rather than
// returned to the cache. An unknown name does nothing.
void AutoResourceManager::UnSignResourceCache(const std::string& name) {
    const std::string lower = ToLowerAscii(name);
    auto& resident = AutoResourcePool::MemoryResideRes();
    auto it = resident.find(lower);
    if (it == resident.end()) return;
    AutoResourceDataPtr data = it->second;
    resident.erase(it);
    data->UnLoadBundle(true);
}

}  // namespace quendra
