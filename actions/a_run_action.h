// The runner: a component that steps one root action on every fixed step of the engine.
#pragma once

#include "actions/a_to.h"
#include "engine/core/component.h"

namespace quendra::ActionManager {

class ARunAction : public Component {
    QUENDRA_COMPONENT(ARunAction)
public:
    Ref<Transform> m_Trans;
    AToPtr ato;  // kept after it finishes
    bool isBegin = false;

    // The runner of trans's object (added when there is none), started with `a`. An action
    // already running there is replaced, not stopped. Null when trans is.
    static ARunAction* RunAction(Transform* trans, AToPtr a);
    void init(Transform* trans, AToPtr a);
    void StopAll();
    bool IsRun() const { return isBegin; }

    void FixedUpdate() override;
};

}  // namespace quendra::ActionManager
