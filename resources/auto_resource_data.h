// One loaded asset bundle and the assets the table lists for it, keyed by their exact names.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/core/ref.h"

namespace quendra {

class AssetBundle;
class AssetBundleTable;
class AutoResourceManager;
class AutoResourcePool;

class AutoResourceData : public std::enable_shared_from_this<AutoResourceData> {
public:
    std::string m_BundleName;  // as the caller gave it
    bool m_IsPersistence = false;
    std::shared_ptr<AssetBundle> m_Bundle;
    Ref<AutoResourceManager> m_Mgr;
    // Only used while loading: a resident data object outlives the pool that loaded it.
    AutoResourcePool* m_Pool = nullptr;
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> m_AllObj;
    std::vector<std::string> m_DependencieList;
    float DestroyTime = 0;
    bool isAltas = false;

    void init(AutoResourcePool* pool, bool persistence, Ref<AutoResourceManager> mgr);

    // Dependencies through the pool first, then the bundle file and every listed sub-asset. False
    // when the bundle is already resident, has no file, or is not in the table (logged).
    [[nodiscard]] bool LoadAsset(const std::string& name, const AssetBundleTable* allTable,
                                 std::optional<AssetType> t = std::nullopt, bool isAsync = false);
    // The file loads through the manager on later frames; `func` gets the outcome exactly once,
    // unless the manager is destroyed first. Sub-assets load as `t` when given.
    void LoadAssetAsync(const std::string& name, const AssetBundleTable* allTable, std::optional<AssetType> t,
                        std::function<void(bool)> func);

    std::shared_ptr<Asset> GetRes(std::string_view name) const;
    // The same look-up without a reference: valid while the data holds its assets.
    Asset* FindRes(std::string_view name) const;
    template <class T>
    std::shared_ptr<T> GetResByName(std::string_view name) const {
        return AssetCast<T>(GetRes(name));
    }

    // With `b` the assets are emptied and the bundle dropped; without, the assets stay usable.
    void UnLoadBundle(bool b);
    const std::shared_ptr<AssetBundle>& Bundle() const { return m_Bundle; }

    // The file for a lower-case bundle name: "_hd" first in HD mode, data folder before packaged.
    static std::optional<std::string> ResolveBundleFile(const std::string& lowerName);

private:
    // Steps shared by both loads; false (logged where the cause is not plain absence) to stop.
    [[nodiscard]] bool LoadDependencies(const std::string& lowerName, const AssetBundleTable* allTable);
    void TakeSubAssets(const std::string& lowerName, const std::vector<std::string>& subs, std::optional<AssetType> t);
};

using AutoResourceDataPtr = std::shared_ptr<AutoResourceData>;

std::string ToLowerAscii(std::string s);

}  // namespace quendra
