// The skeleton data asset of a bundle (content names it "<N>_SkeletonData"). Skeletons built from
// it keep the parsed data alive themselves, so unloading the asset never breaks a live character.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/asset.h"
#include "engine/skeleton/skeleton_data.h"

namespace quendra {

class SkeletonDataAsset : public Asset {
public:
    static constexpr AssetType kType = AssetType::Skeleton;

    SkeletonDataAsset(std::string assetName, std::shared_ptr<const SkeletonData> data)
        : Asset(std::move(assetName)), data_(std::move(data)) {}
    static std::shared_ptr<SkeletonDataAsset> FromJson(std::string assetName, const nlohmann::json& j,
                                                       std::string* error = nullptr);

    AssetType type() const override { return kType; }
    // Null once unloaded.
    const std::shared_ptr<const SkeletonData>& GetSkeletonData() const { return data_; }

protected:
    void ReleaseContents() override { data_.reset(); }

private:
    std::shared_ptr<const SkeletonData> data_;
};

}  // namespace quendra
