// Action component registration.
#include "actions/action_components.h"

#include "actions/a_run_action.h"
#include "actions/acceleration_tool.h"
#include "engine/core/component_registry.h"

namespace quendra {

void RegisterActionComponents() {
    using namespace ActionManager;
    ComponentRegistry::Register<ARunAction>();
    // Only the tuning values are named as fields. The base position, the last tilt and the state
    // of the move are filled in at run time by Awake, CheckTilt and BeginMove.
    ComponentRegistry::Register<AccelerationTool>()
        .field("TransverseLength", &AccelerationTool::TransverseLength)
        .field("LongitudinalLength", &AccelerationTool::LongitudinalLength)
        .field("MaxTime", &AccelerationTool::MaxTime)
        .field("OnceCVec", &AccelerationTool::OnceCVec);
    ComponentRegistry::Register<Delay>().field("delayTime", &Delay::delayTime);
}

}  // namespace quendra
