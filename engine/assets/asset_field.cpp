// Asset ids and template lookup scopes.
#include "engine/assets/asset_field.h"

#include <map>
#include <vector>

#include "engine/assets/resources.h"

namespace quendra {
namespace {

// Two process-wide tables sit behind function-local statics, so each is built on first use: weak
// references to assets by id, and a stack of the lookups opened by AssetScope. The stack holds the
// address of the lookup inside each scope object, so scopes cannot be copied and must close in
// reverse order of opening.
std::map<int64_t, std::weak_ptr<Asset>>& Live() {
    static std::map<int64_t, std::weak_ptr<Asset>> live;
    return live;
}

std::vector<const AssetScope::Lookup*>& Scopes() {
    static std::vector<const AssetScope::Lookup*> scopes;
    return scopes;
}

}  // namespace

int64_t AssetRegistry::Remember(const std::shared_ptr<Asset>& asset) {
    auto& live = Live();
    static size_t pruneAt = 256;
    // Sweeping waits for a threshold that then becomes twice the survivors, at least 256: 200 left
    // means the next sweep at 400.
    if (live.size() >= pruneAt) {
        std::erase_if(live, [](const auto& e) { return e.second.expired(); });
        pruneAt = std::max<size_t>(256, live.size() * 2);
    }
    live[asset->assetId()] = asset;
    return asset->assetId();
}

std::shared_ptr<Asset> AssetRegistry::Find(int64_t id) {
    auto& live = Live();
    auto it = live.find(id);
    return it == live.end() ? nullptr : it->second.lock();
}

// Scopes nest like the calls that open them, so the innermost is always the last.
AssetScope::AssetScope(Lookup lookup) : lookup_(std::move(lookup)) { Scopes().push_back(&lookup_); }
AssetScope::~AssetScope() { Scopes().pop_back(); }

std::shared_ptr<Asset> AssetScope::Resolve(std::string_view name, AssetType type) {
    auto& scopes = Scopes();
    if (!scopes.empty() && *scopes.back())
        if (auto a = (*scopes.back())(name, type)) return a;
    return Resources::Load(name, type);
}

}  // namespace quendra
