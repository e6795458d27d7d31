// DelayPlayUIEffect: spawns named interface effects into its panel after given delays, each in
// the panel's render order, then removes itself.
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace quendra {

class Transform;
class UIPanel;

class DelayPlayUIEffect : public Component {
    QUENDRA_COMPONENT(DelayPlayUIEffect)
public:
    std::vector<float> Delay;
    std::vector<std::string> Effect;
    std::vector<float> removeDelay;
    std::vector<std::string> removeEffect;
    Ref<Transform> m_Trans;
    Ref<UIPanel> m_Panel;
    float m_CurDt = 0;
    bool m_Finish = false;

    // The built-in template path of an effect name.
    static std::string TemplatePath(const std::string& name);

    void Awake() override;
    void Update() override;

private:
    void Spawn(const std::string& name);
};

}  // namespace quendra
