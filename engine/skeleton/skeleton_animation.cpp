// Animated skeletons.
#include "engine/skeleton/skeleton_animation.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_data_asset.h"

namespace quendra {

// Runs an AnimationState on a skeleton: each Update advances the state, writes its pose and then
// refreshes the world transforms. Initialize has the base class build the skeleton first, because
// the state is made from that skeleton's data.
SkeletonAnimation::SkeletonAnimation() = default;
SkeletonAnimation::~SkeletonAnimation() = default;

bool SkeletonAnimation::Initialize(bool overwrite) {
    if (valid() && state_ && !overwrite) return true;
    // Dropped before the rebuild, so a failed base Initialize leaves no state tied to the old
    // skeleton.
    state_.reset();
    if (!SkeletonRenderer::Initialize(true)) return false;
    state_ = std::make_shared<AnimationState>(skeleton_->sharedData());
    if (!AnimationName.empty()) {
        // An unknown animation only logs a warning; initialisation still succeeds.
        if (!state_->SetAnimation(0, AnimationName, loop))
            Log::Warning("skeleton " + name() + " has no animation " + AnimationName);
        state_->Apply(*skeleton_);
    }
    skeleton_->UpdateWorldTransform();
    return true;
}

SkeletonAnimation* SkeletonAnimation::NewSkeletonAnimationGameObject(const std::shared_ptr<SkeletonDataAsset>& data,
                                                                     const std::string& name) {
    if (!data || !data->GetSkeletonData()) return nullptr;
    GameObject* go = GameObject::Create(name.empty() ? data->name : name);
    go->AddComponent<MeshRenderer>();
    auto* anim = go->AddComponent<SkeletonAnimation>();
    anim->skeletonDataAsset = data;
    if (!anim->Initialize(true)) {
        // A failed set-up must not leave its half-built object in the world.
        World::Get().Destroy(go);
        return nullptr;
    }
    return anim;
}

void SkeletonAnimation::Update() {
    if (!valid() || !state_) return;
    // This extra owner keeps the state alive if a listener resets state_ while its Update is still
    // running.
    auto running = state_;
    running->Update(Time::deltaTime() * timeScale);
    // A listener may have destroyed or re-initialised us during the update.
    if (!valid() || !state_) return;
    state_->Apply(*skeleton_);
    skeleton_->UpdateWorldTransform();
}

}  // namespace quendra
