// Script exports of the battle folder under "Quendra": the floating battle numbers, the scene
// switch's two entries and the camera shakes (the scripts decide when a battle starts, ends and
// when a hit shakes the camera).
#include "battle/exports.h"

#include "battle/battle_camera.h"
#include "battle/battle_components.h"
#include "battle/scene_tools.h"
#include "engine/core/transform.h"
#include "engine/lua/binding.h"

namespace quendra {

void open_battle(LuaState& L) {
    using N = BattleNumManager;
    DescribedClass<N>(L, "Quendra")
        .method("Awake", &N::Awake)
        .method("ShowHurt", &N::ShowHurt)
        .method("ShowHurtUse", &N::ShowHurtUse)
        .method("ShowAdd", &N::ShowAdd)
        .staticProperty("mInstance", [] { return N::mInstance; });

    ObjectClass<BattleCameraTools, Component>(L, "Quendra", "BattleCameraTools")
        .method("StartShake", &BattleCameraTools::StartShake)
        .method("StopShake", &BattleCameraTools::StopShake);
    struct BattleFuncTag {};
    Class<BattleFuncTag>(L, "Quendra", "BattleFunc").staticFunction("Shake", [](Transform* t, float time, Vector3 v, int r) {
        (void)BattleFunc::Shake(t, time, v, r);
    });

    struct SceneToolsTag {};
    Class<SceneToolsTag>(L, "Quendra", "SceneTools")
        .staticFunction("GotoBattle", &SceneTools::GotoBattle)
        .staticFunction("GotoMap", &SceneTools::GotoMap);
}

}  // namespace quendra
