// SpineRenderOrder: puts a skeleton into the render-queue range of a UI panel and follows the
// panel when the toolkit renumbers its queues.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/type_description.h"

namespace quendra {

class GameObject;
class MeshRenderer;
class SkeletonRenderer;
class Transform;
class UIPanel;

class SpineRenderOrder : public Component {
    QUENDRA_COMPONENT(SpineRenderOrder)
public:
    Ref<UIPanel> Parent;
    Ref<GameObject> _mGame;
    Ref<Transform> _mTrans;
    int _queue = 0;
    Ref<SkeletonRenderer> _mRender;
    Ref<MeshRenderer> _meshRender;

    void SetRenderQ();
    void ResetRenderQ();

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
};

template <>
struct TypeDescription<SpineRenderOrder> {
    using Base = Component;
    template <class D>
    static void Describe(D& d) {
        d.field("Parent", &SpineRenderOrder::Parent);
    }
};

}  // namespace quendra
