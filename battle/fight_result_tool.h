// FightResultTool: sizes a battle-result entry to its content, in one of three layouts.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace quendra {

class Transform;
class UILabel;
class UISprite;
class UIWidget;

enum class FightResultLevel : int { Fisrt = 0, Second = 1, Third = 2 };

class FightResultTool : public Component {
    QUENDRA_COMPONENT(FightResultTool)
public:
    static constexpr float labelSpacing = 5;
    static constexpr float widgetSpacing = 5;
    static constexpr float blockSpacing = 10;

    bool Calc = false;
    FightResultLevel mState = FightResultLevel::Fisrt;
    Ref<UILabel> LastLabel;
    Ref<UISprite> SkillIcon;
    Ref<UIWidget> LastWidget;
    Ref<UIWidget> BlockWidget;

    // The share of a widget's height above its pivot (by pivot number 0..8; other values 0.5).
    static float CalcPivot(int p);
    // The local y of `cObj` and of each ancestor below `pObj`, summed.
    static float FindParent(Transform* pObj, Transform* cObj);

    // Each leaves the entry as it is while its reference widget is missing.
    void CalcFirst();
    void CalcSecond();
    void CalcThird();

    void Update() override;

private:
    // The height the layout gives, or a negative value without the reference.
    float HeightBelow(UIWidget* w, float spacing) const;
    void SetHeight(float h);
};

}  // namespace quendra
