// How assets and bundles cross to scripts: shared handles the scripts own, so a script's hold keeps
// the object valid (an asset is only emptied when its bundle unloads it). Nil stands for none.
#pragma once

#include <memory>
#include <optional>

#include "engine/assets/asset.h"

namespace quendra {

class AssetBundle;

struct ScriptAsset {
    std::shared_ptr<Asset> asset;
};

struct ScriptBundle {
    std::shared_ptr<AssetBundle> bundle;
};

template <class T>
std::optional<ScriptAsset> ForScript(std::shared_ptr<T> a) {
    if (!a) return std::nullopt;
    return ScriptAsset{std::static_pointer_cast<Asset>(std::move(a))};
}

}  // namespace quendra
