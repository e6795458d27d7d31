// Battle component registration.
#include "battle/battle_components.h"

#include "battle/battle_camera.h"
#include "battle/fight_result_tool.h"
#include "battle/scene_tools.h"
#include "engine/core/component_registry.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_sprite.h"

namespace quendra {

// Registers the battle component types together with the fields that can be set on them from
// outside. BattleNumManager takes its fields from the TypeDescription in the header, so a new
// tuning value for it belongs there; the other types list theirs here.
void RegisterBattleComponents() {
    ComponentRegistry::RegisterDescribed<BattleNumManager>();
    ComponentRegistry::Register<BattleNumCtrl>();
    // Only the tuning values are listed; velocity, origin and the running flag belong to a shake
    // in progress.
    ComponentRegistry::Register<BattleCameraTools>()
        .field("k", &BattleCameraTools::k)
        .field("fric", &BattleCameraTools::fric)
        .field("force", &BattleCameraTools::force);
    ComponentRegistry::Register<BattleStart>();
    ComponentRegistry::Register<SceneTools>();
    ComponentRegistry::Register<ChapterTools>().field("ShowColor", &ChapterTools::ShowColor);
    using F = FightResultTool;
    ComponentRegistry::Register<F>()
        .field("Calc", &F::Calc)
        .field("mState", &F::mState)
        .field("LastLabel", &F::LastLabel)
        .field("SkillIcon", &F::SkillIcon)
        .field("LastWidget", &F::LastWidget)
        .field("BlockWidget", &F::BlockWidget);
}

}  // namespace quendra
