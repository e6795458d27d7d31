// Skeleton data assets from JSON.
#include "engine/skeleton/skeleton_data_asset.h"

namespace quendra {

// Parses the JSON first and wraps the result in an asset only when that succeeds; otherwise the
// caller gets null and `error` carries the parser's reason.
std::shared_ptr<SkeletonDataAsset> SkeletonDataAsset::FromJson(std::string assetName, const nlohmann::json& j,
                                                               std::string* error) {
    auto data = SkeletonData::FromJson(j, error);
    if (!data) return nullptr;
    return std::make_shared<SkeletonDataAsset>(std::move(assetName), std::move(data));
}

}  // namespace quendra
