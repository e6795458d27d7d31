// The runner component.
#include "actions/a_run_action.h"

#include <exception>
#include <string>

#include "actions/action_framework.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace quendra::ActionManager {

ARunAction* ARunAction::RunAction(Transform* trans, AToPtr a) {
    if (!trans) {
        Log::Warning("ARunAction.RunAction: no transform to run on");
        return nullptr;
    }
    GameObject* go = trans->gameObject();
    auto* runner = go->GetComponent<ARunAction>();
    if (!runner) runner = go->AddComponent<ARunAction>();
    runner->init(trans, std::move(a));
    return runner;
}

void ARunAction::init(Transform* trans, AToPtr a) {
    m_Trans = trans;
    ato = std::move(a);
    // Nothing to step: a runner without a root action does not start.
    isBegin = ato != nullptr;
}

void ARunAction::StopAll() {
    if (ato) ato->Stop();
}

void ARunAction::FixedUpdate() {
    if (!isBegin) return;
    // Held for the step: a call action may start another action on this runner, which must not
    // free the one being stepped. The replacement starts on the next step.
    AToPtr root = ato;
    try {
        root->OnUpdate(Time::fixedDeltaTime());
    } catch (const ActionCallFailed&) {
        Log::Error("ARunAction on " + name() + ": a call action failed; the action was stopped");
        if (ato == root) isBegin = false;
        return;
    } catch (const std::exception& e) {
        Log::Error("ARunAction on " + name() + ": the action failed (" + e.what() + "); it was stopped");
        if (ato == root) isBegin = false;
        return;
    }
    if (ato && ato->isFinish) isBegin = false;
}

}  // namespace quendra::ActionManager
