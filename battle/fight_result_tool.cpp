// Result entry sizing.
#include "battle/fight_result_tool.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_sprite.h"
#include "engine/ui/ui_widget.h"

namespace quendra {

// Pivots 0 to 2 count a widget's full height, 6 to 8 none of it, anything else half.
float FightResultTool::CalcPivot(int p) {
    switch (p) {
        case 0: case 1: case 2: return 1;
        case 6: case 7: case 8: return 0;
        default: return 0.5f;
    }
}

// Leaves out pObj's own y and ignores scale; if pObj is not an ancestor of cObj, the sum runs up
// to the root.
float FightResultTool::FindParent(Transform* pObj, Transform* cObj) {
    float y = 0;
    for (Transform* t = cObj; t && t != pObj; t = t->parent()) y += t->localPosition().y;
    return y;
}

// A widget 40 high with pivot 4, a summed y of -100 and spacing 5 gives 20 + 100 + 5 = 125.
float FightResultTool::HeightBelow(UIWidget* w, float spacing) const {
    if (!w) return -1;
    return CalcPivot(static_cast<int>(w->pivot)) * static_cast<float>(w->height) +
           std::fabs(FindParent(transform(), w->transform())) + spacing;
}

void FightResultTool::SetHeight(float h) {
    if (auto* own = gameObject()->GetComponent<UIWidget>()) own->height = static_cast<int>(h);
}

void FightResultTool::CalcFirst() {
    const float h = HeightBelow(LastLabel.Get(), labelSpacing);
    if (h < 0) return;
    SetHeight(h);
    if (UISprite* icon = SkillIcon.Get()) {
        Transform* t = icon->transform();
        // Half the height down: h = 125 puts the icon at y = -62.5, with x kept and z forced to 0.
        t->SetLocalPosition({t->localPosition().x, -0.5f * h, 0});
    }
}

void FightResultTool::CalcSecond() {
    const float h = HeightBelow(LastWidget.Get(), widgetSpacing);
    if (h >= 0) SetHeight(h);
}

void FightResultTool::CalcThird() {
    const float h = HeightBelow(BlockWidget.Get(), blockSpacing);
    if (h >= 0) SetHeight(h);
}

void FightResultTool::Update() {
    if (!Calc) return;
    switch (mState) {
        case FightResultLevel::Fisrt: CalcFirst(); break;
        case FightResultLevel::Second: CalcSecond(); break;
        case FightResultLevel::Third: CalcThird(); break;
    }
    // Cleared even when the reference widget was missing, so each new layout pass needs Calc set
    // again.
    Calc = false;
}

}  // namespace quendra
