// Registers the battle folder's component types by name; the battle numbers' tuning values are
// described once for templates and scripts.
#pragma once

#include "battle/battle_num_manager.h"
#include "engine/core/type_description.h"

namespace quendra {

void RegisterBattleComponents();

template <>
struct TypeDescription<BattleNumManager> {
    using Base = Component;
    template <class D>
    static void Describe(D& d) {
        using N = BattleNumManager;
        d.field("FlySp", &N::FlySp);
        d.field("StopTime", &N::StopTime);
        d.field("ClearTime", &N::ClearTime);
        d.field("DelayTime", &N::DelayTime);
        d.field("deviationBase", &N::deviationBase);
        d.field("cycleDis", &N::cycleDis);
        d.field("X_fix", &N::X_fix);
        d.field("Y_fix", &N::Y_fix);
        d.field("Z_fix", &N::Z_fix);
    }
};

}  // namespace quendra
