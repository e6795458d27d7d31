// ClickEffect: a short effect wherever the player touches the screen, under the "EffectCamera"
// object; each lives 2 seconds.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace quendra {

class Camera;
class GameObject;
class TemplateAsset;

class ClickEffect : public Component {
    QUENDRA_COMPONENT(ClickEffect)
public:
    struct ClickEffectData {
        float time = 0;  // seconds left
        Ref<GameObject> effect;
    };
    static constexpr const char* kTemplatePath = "FristLoad/Effect/dianjitexiao";
    static constexpr float kLifetime = 2;

    // Process-wide, in the shell context.
    static Ref<ClickEffect>& ClickEffectScript;
    static std::shared_ptr<TemplateAsset>& EffectObject;
    static Ref<Camera>& GuiCamera;

    std::vector<ClickEffectData> m_AllEffectObjects;
    std::vector<ClickEffectData> m_RemoveEffectObjects;

    // The game manager's creation hook: finds the "EffectCamera" object once.
    static void init();
    void AddEffect(Vector3 screenPos);

    void Update() override;
};

}  // namespace quendra
