// Loading one bundle: dependencies, the file ("_hd" first in HD mode), then the listed sub-assets.
#include "resources/auto_resource_data.h"

#include <filesystem>

#include "engine/assets/asset_bundle.h"
#include "engine/core/log.h"
#include "resources/asset_bundle_table.h"
#include "resources/auto_resource_const.h"
#include "resources/auto_resource_manager.h"
#include "resources/auto_resource_pool.h"

namespace quendra {

// Turns a bundle name into loaded assets. Both loads lower-case the name (A to Z only, other bytes
// stay), stop if it is already resident, load the dependencies through the pool, find the file,
// then fill m_AllObj from the table's list; GetRes and FindRes read that map until
// UnLoadBundle(true) empties it. init comes first, since dependencies need the pool and an
// asynchronous load needs the manager. Bundle names ignore case, but asset names must match
// exactly.
std::string ToLowerAscii(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

void AutoResourceData::init(AutoResourcePool* pool, bool persistence, Ref<AutoResourceManager> mgr) {
    m_Pool = pool;
    m_IsPersistence = persistence;
    m_Mgr = mgr;
}

// In HD mode both folders are tried for the "_hd" file before either is tried for the plain one.
// For "a" the order is data "a_hd", packaged "a_hd", data "a", packaged "a", so a packaged HD file
// wins over a plain one in the data folder.
std::optional<std::string> AutoResourceData::ResolveBundleFile(const std::string& lowerName) {
    // A plain file test: a packaged folder inside an .apk never matches, as on the device.
    auto exists = [](const std::string& p) {
        // With an error code the test does not throw on a file system error; such a path counts as
        // absent.
        std::error_code ec;
        return std::filesystem::is_regular_file(p, ec);
    };
    const std::string folders[] = {AutoResourceConst::ABResPath(), AutoResourceConst::StreamABResPath()};
    if (AutoResourceConst::isHD)
        for (const auto& f : folders)
            if (exists(f + lowerName + "_hd")) return f + lowerName + "_hd";
    for (const auto& f : folders)
        if (exists(f + lowerName)) return f + lowerName;
    return std::nullopt;
}

// A name the table does not know has no dependencies here and passes; the callers reject it later
// through GetAssetName. Dependencies take over this bundle's persistence, and one that fails
// without a cycle does not stop the load.
bool AutoResourceData::LoadDependencies(const std::string& lowerName, const AssetBundleTable* allTable) {
    if (!allTable) {
        Log::Error("assetbundle name = " + lowerName + ": the asset bundle table is not loaded");
        return false;
    }
    m_DependencieList.clear();
    if (const auto* deps = allTable->GetRefName(lowerName))
        m_DependencieList.insert(m_DependencieList.end(), deps->begin(), deps->end());
    if (!m_DependencieList.empty() && !m_Pool) {
        Log::Error("assetbundle name = " + lowerName + ": no pool to load its dependencies");
        return false;
    }
    if (m_DependencieList.empty()) return true;
    // A dependency already being loaded further up this chain would recurse without end.
    AutoResourcePool::LoadingGuard loading(*m_Pool, lowerName);
    for (const auto& dep : m_DependencieList) {
        const std::string lowerDep = ToLowerAscii(dep);
        // If a needs b and b needs a, loading b finds a on the chain and marks the cycle; b fails
        // here, and a fails at the CycleFound test once control returns to it.
        if (auto chain = m_Pool->LoadingChainTo(lowerDep)) {
            Log::Error("assetbundle name = " + lowerName + ": dependency cycle " + *chain);
            m_Pool->MarkCycle();
            return false;
        }
        (void)m_Pool->CheckAndLoadAB(dep, std::nullopt, m_IsPersistence);
        // Every bundle on a chain that closed on itself fails, not only the one that saw it.
        if (m_Pool->CycleFound()) return false;
    }
    return true;
}

// A listed asset that the bundle lacks is logged and skipped, so the load still succeeds and
// GetRes later gives null for that name.
void AutoResourceData::TakeSubAssets(const std::string& lowerName, const std::vector<std::string>& subs,
                                     std::optional<AssetType> t) {
    for (const auto& sub : subs) {
        std::shared_ptr<Asset> asset = t ? m_Bundle->LoadAsset(sub, *t) : m_Bundle->LoadAsset(sub);
        if (!asset) {
            Log::Error("assetbundle name = " + lowerName + " subname = " + sub + "is error");
            continue;
        }
        m_AllObj[sub] = std::move(asset);
    }
}

// The type and the asynchronous flag are ignored: sub-assets load untyped, and everything is done
// before the return.
bool AutoResourceData::LoadAsset(const std::string& name, const AssetBundleTable* allTable, std::optional<AssetType>,
                                 bool) {
    m_BundleName = name;
    const std::string lower = ToLowerAscii(name);
    if (AutoResourcePool::MemoryResideRes().contains(lower)) return false;
    try {
        if (!LoadDependencies(lower, allTable)) return false;
        auto file = ResolveBundleFile(lower);
        if (!file) return false;
        // The table cannot be null here, because LoadDependencies has already returned false for a
        // null one.
        const auto* subs = allTable->GetAssetName(lower);
        if (!subs) {
            // Checked before the file is opened, so a bundle the table does not know is never left loaded.
            Log::Error("assetbundle name = " + lower + " is not in the asset bundle table");
            return false;
        }
        std::string error;
        m_Bundle = AssetBundle::LoadFromFile(*file, &error);
        if (!m_Bundle) {
            Log::Error("assetbundle name = " + lower + " failed to load: " + error);
            return false;
        }
        TakeSubAssets(lower, *subs, std::nullopt);
        return true;
    } catch (const std::exception& e) {
        Log::Error(e.what());
        // Drops a bundle that was opened before the exception, with the assets taken so far; does
        // nothing if none was open.
        UnLoadBundle(true);
        return false;
    }
}

// Only the bundle's own file waits for later frames; its dependencies load during this call. Early
// failures call `func` before returning. The object must be owned by a shared_ptr, because
// shared_from_this keeps it alive until the file arrives.
void AutoResourceData::LoadAssetAsync(const std::string& name, const AssetBundleTable* allTable,
                                      std::optional<AssetType> t, std::function<void(bool)> func) {
    m_BundleName = name;
    const std::string lower = ToLowerAscii(name);
    // Holds `func` by reference, so it may be used only until `func` is moved into the callback
    // below.
    auto done = [&func](bool ok) {
        if (func) func(ok);
    };
    if (AutoResourcePool::MemoryResideRes().contains(lower)) return done(false);
    const std::vector<std::string>* subs = nullptr;
    std::optional<std::string> file;
    try {
        if (!LoadDependencies(lower, allTable)) return done(false);
        file = ResolveBundleFile(lower);
        if (!file) return done(false);
        subs = allTable->GetAssetName(lower);
    } catch (const std::exception& e) {
        Log::Error(e.what());
        return done(false);
    }
    if (!subs) {
        Log::Error("assetbundle name = " + lower + " is not in the asset bundle table");
        return done(false);
    }
    AutoResourceManager* mgr = m_Mgr.Get();
    if (!mgr) {
        Log::Error("assetbundle name = " + lower + ": no resource manager to load it");
        return done(false);
    }
    // The list is copied: the table may be replaced before the file arrives.
    mgr->LoadAssetbundleAsync(*file, [self = shared_from_this(), lower, subs = *subs, t,
                                      func = std::move(func)](std::shared_ptr<AssetBundle> bundle) {
        self->m_Bundle = std::move(bundle);
        // The manager's routine has already logged why the file failed, so only the outcome is
        // passed on.
        if (!self->m_Bundle) {
            if (func) func(false);
            return;
        }
        self->TakeSubAssets(lower, subs, t);
        if (func) func(true);
    });
}

std::shared_ptr<Asset> AutoResourceData::GetRes(std::string_view name) const {
    auto it = m_AllObj.find(name);
    return it == m_AllObj.end() ? nullptr : it->second;
}

Asset* AutoResourceData::FindRes(std::string_view name) const {
    auto it = m_AllObj.find(name);
    return it == m_AllObj.end() ? nullptr : it->second.get();
}

// With false m_Bundle stays set, so a later call with true still gets past the null test and
// clears the assets. After a call with true, further calls do nothing.
void AutoResourceData::UnLoadBundle(bool b) {
    if (!m_Bundle) return;
    m_Bundle->Unload(b);
    if (b) {
        m_AllObj.clear();
        m_Bundle.reset();
    }
}

}  // namespace quendra
