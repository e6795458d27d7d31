// Character component registration.
#include "characters/character_components.h"

#include "characters/auto_calc_depth.h"
#include "characters/buff_ctrl.h"
#include "characters/click_effect.h"
#include "characters/delay_play_ui_effect.h"
#include "characters/effect_delay_destroy.h"
#include "characters/effect_manager.h"
#include "characters/effect_render_order.h"
#include "characters/spine_collider_2d.h"
#include "characters/spine_ctrl.h"
#include "characters/spine_follow_bone.h"
#include "characters/spine_render_order.h"
#include "characters/task_ui_sort.h"
#include "characters/ui_spine_widget.h"
#include "engine/core/component_registry.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_panel.h"

namespace quendra {

// Makes the character components known to the registry, so it has to run before anything looks
// them up there. Types whose fields are set from data name them here, each name tied to a member
// pointer.
void RegisterCharacterComponents() {
    ComponentRegistry::RegisterDescribed<SpineCtrl>();
    ComponentRegistry::Register<SpineFollowBone>();
    ComponentRegistry::RegisterDescribed<SpineRenderOrder>();
    ComponentRegistry::RegisterDescribed<EffectRenderOrder>();
    ComponentRegistry::Register<AutoCalcDepth>().field("bindPanel", &AutoCalcDepth::bindPanel);
    // The strings are the keys that data uses, so renaming a member leaves them as they are, while
    // changing a string breaks existing data.
    ComponentRegistry::Register<TaskUISort>().field("label", &TaskUISort::label).field("y", &TaskUISort::y);
    // Declares UIWidget as the base type, a link the registry is told of explicitly here.
    ComponentRegistry::Register<UISpineWidget>().base<UIWidget>();
    ComponentRegistry::Register<PolygonCollider2D>();
    ComponentRegistry::Register<SpineCollider2D>();
    ComponentRegistry::Register<EffectDelayDestroy>();
    ComponentRegistry::Register<DelayPlayUIEffect>()
        .field("Delay", &DelayPlayUIEffect::Delay)
        .field("Effect", &DelayPlayUIEffect::Effect);
    ComponentRegistry::Register<ClickEffect>();
    ComponentRegistry::Register<BuffCtrl>();
    ComponentRegistry::Register<EffectManager>();
    // Not a registration: this installs the throttle for skeleton refreshes.
    SpineCtrl::InstallRefreshGate();
}

}  // namespace quendra
