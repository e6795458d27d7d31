// Skeleton component types and their template fields.
#include "engine/skeleton/skeleton_components.h"

#include "engine/assets/asset_field.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/skeleton/skeleton_data_asset.h"

namespace quendra {

// Registers the two skeleton components with the fields templates may set, each under the string
// given here, so changing a string changes the name templates must use. SkeletonAnimation lists
// only its own three fields and names SkeletonRenderer as base for the rest.
void RegisterSkeletonComponents() {
    ComponentRegistry::Register<SkeletonRenderer>()
        .field("skeletonDataAsset", &SkeletonRenderer::skeletonDataAsset)
        .field("needControllerRenderQueue", &SkeletonRenderer::needControllerRenderQueue)
        .field("renderQueue", &SkeletonRenderer::renderQueue);
    ComponentRegistry::Register<SkeletonAnimation>()
        .base<SkeletonRenderer>()
        .field("AnimationName", &SkeletonAnimation::AnimationName)
        .field("loop", &SkeletonAnimation::loop)
        .field("timeScale", &SkeletonAnimation::timeScale);
}

}  // namespace quendra
