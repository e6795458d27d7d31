// EffectRenderOrder: puts every renderer of an effect into the render-queue range of a UI panel,
// keeping each renderer's authored distance from 3000, and shrinks the effect on narrow screens.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/type_description.h"

namespace quendra {

class GameObject;
class Renderer;
class Transform;
class UIPanel;

struct RenderStruct {
    int _queue = 0;  // the material's authored render queue
    Ref<Renderer> _render;
};

class EffectRenderOrder : public Component {
    QUENDRA_COMPONENT(EffectRenderOrder)
public:
    static constexpr int kAuthoredBase = 3000;

    Ref<UIPanel> Parent;
    Ref<GameObject> _mGame;
    Ref<Transform> _mTrans;
    std::vector<Ref<Renderer>> mRendersList;
    std::vector<Ref<Transform>> mParticleSystemList;
    int _queue = 0;
    float ratio = 1;
    std::vector<RenderStruct> renderQueueList;

    void SetRenderQ();

    void Awake() override;
    void Start() override;
    void Update() override;
};

template <>
struct TypeDescription<EffectRenderOrder> {
    using Base = Component;
    template <class D>
    static void Describe(D& d) {
        d.field("Parent", &EffectRenderOrder::Parent);
    }
};

}  // namespace quendra
