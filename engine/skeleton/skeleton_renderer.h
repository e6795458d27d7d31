// SkeletonRenderer: builds a skeleton from its data asset and, in every late update, rebuilds the
// object's MeshRenderer mesh from the current pose (one quad per visible region, one sub-mesh per run
// of the same atlas page). Two hooks for the shell:
// - an update gate asked at the start of each late update; answering false skips that frame's
//   rebuild, so the mesh keeps its last state (a refresh throttle decides with it);
// - a render-queue override: after each rebuild, with needControllerRenderQueue set, every shared
//   material of the mesh renderer gets renderQueue.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/component.h"

namespace quendra {

class MeshRenderer;
class Skeleton;
class SkeletonDataAsset;

class SkeletonRenderer : public Component {
    QUENDRA_COMPONENT(SkeletonRenderer)
public:
    SkeletonRenderer();
    ~SkeletonRenderer() override;

    std::shared_ptr<SkeletonDataAsset> skeletonDataAsset;

    // Builds the skeleton (again when `overwrite`) in its setup pose; false without usable data.
    virtual bool Initialize(bool overwrite);
    bool valid() const { return skeleton_ != nullptr; }
    Skeleton* skeleton() const { return skeleton_.get(); }
    // The object's mesh renderer (added when the component wakes).
    MeshRenderer* meshRenderer() const;

    bool needControllerRenderQueue = false;
    int renderQueue = 3000;

    // State a refresh throttle keeps on each renderer (mFrame, mSage) and across them (mStaticFrame).
    static inline int mStaticFrame = 0;
    int mFrame = 0;
    int mSage = -1;

    using UpdateGate = std::function<bool(SkeletonRenderer&)>;
    // One process-wide gate; empty lets every late update rebuild.
    static void SetUpdateGate(UpdateGate gate);

    // Rebuilds the mesh now and applies the queue override.
    void RefreshMesh();
    int meshRefreshCount() const { return refreshes_; }

    void Awake() override;
    void LateUpdate() override;

protected:
    std::unique_ptr<Skeleton> skeleton_;

private:
    int refreshes_ = 0;
};

}  // namespace quendra
