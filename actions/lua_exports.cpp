// Script exports of the actions folder, in the namespace table ActionManager.
//
// Scripts hold actions through handles that share them with the runners and groups holding them,
// so an action lives while either side needs it. The handle classes follow the actions' own
// hierarchy, so a MoveTo answers ACurve's and ATo's members.
#include "actions/exports.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "actions/a_curve.h"
#include "actions/a_run_action.h"
#include "actions/action_framework.h"
#include "engine/core/transform.h"
#include "engine/lua/binding.h"
#include "engine/ui/ui_rect.h"

namespace quendra {
namespace {
using namespace ActionManager;

// Copying a handle shares the action and does not duplicate it. The pointer is of the base type,
// so calls through it reach the concrete action by virtual dispatch.
struct AToHandle {
    AToPtr p;
};
// The derived handles add no data. They give each script class a C++ type of its own, with the
// base that its registration below names.
struct ACurveHandle : AToHandle {};
struct MoveToHandle : ACurveHandle {};
struct ScaleToHandle : ACurveHandle {};
struct RotateToHandle : ACurveHandle {};
struct AlphaToHandle : ACurveHandle {};
struct ABezierMoveToHandle : AToHandle {};
struct PanelClippingHandle : AToHandle {};
struct ActionQueueHandle : AToHandle {};
struct SpawnHandle : AToHandle {};
struct ADelayHandle : AToHandle {};
struct ACallFuncHandle : AToHandle {};
// Holds nothing; it is only a type to hang the static functions of ActionHelper on.
struct ActionHelperTag {};

// Nothing here checks that the handle type H fits the action in p, so each caller has to pair the
// two itself.
template <class H>
H Wrap(AToPtr p) {
    H h;
    h.p = std::move(p);
    return h;
}

// Elements 1 to the table's length, in order; empty ones and what is not an action are skipped.
std::vector<AToPtr> FromTable(const LuaTable& t) {
    std::vector<AToPtr> out;
    // A null table counts as an empty list, so the sequence or group made from it finishes on its
    // first update.
    if (t.IsNull()) return out;
    for (const LuaValue& v : t.ToArray())
        if (auto* h = v.AsPointer<AToHandle>(); h && h->p) out.push_back(h->p);
    return out;
}

// The transform actions share their two Create forms.
template <class Action, class Handle>
void OpenVectorCurve(LuaState& L, const char* name) {
    // Both forms go through lambdas because default arguments are not part of a function's type.
    // The four-argument form leaves them to the C++ declaration: type None with easeIn true, which
    // is a linear move.
    Class<Handle, ACurveHandle>(L, "ActionManager", name)
        .staticFunction("Create",
                        [](Transform* t, Vector3 from, Vector3 to, float d) {
                            return Wrap<Handle>(Action::Create(t, from, to, d));
                        })
        .staticFunction("Create", [](Transform* t, Vector3 from, Vector3 to, float d, AccelerationMoveType type,
                                     bool easeIn) { return Wrap<Handle>(Action::Create(t, from, to, d, type, easeIn)); });
}
}  // namespace

void open_actions(LuaState& L) {
    // These three serve the derived handles too: Stop on a sequence's handle runs
    // ActionQueue::Stop, which drops the waiting actions. A script that calls OnUpdate steps the
    // action itself, outside the runner, so an ActionCallFailed thrown there does not reach the
    // catch in ARunAction.
    Class<AToHandle>(L, "ActionManager", "ATo")
        .method("OnUpdate", [](AToHandle& h, float dt) { h.p->OnUpdate(dt); })
        .method("Stop", [](AToHandle& h) { h.p->Stop(); })
        .property("IsFinish", [](const AToHandle& h) { return h.p->IsFinish(); });

    // A null handle is turned into a null action, which ActionList::Add drops, so Count covers
    // real actions only.
    Class<ActionList>(L, "ActionManager", "ActionList")
        .method("Add", [](ActionList& l, AToHandle* a) { l.Add(a ? a->p : nullptr); })
        .method("Clear", &ActionList::Clear)
        .property("Count", &ActionList::Count);
    Class<StringList>(L, "ActionManager", "StringList")
        .method("Add", [](StringList& l, std::string s) { l.Add(std::move(s)); })
        .method("Clear", &StringList::Clear)
        .property("Count", &StringList::Count);
    // Each call returns a new, empty list by value; no list is shared between callers.
    Class<ActionHelperTag>(L, "ActionManager", "ActionHelper")
        .staticFunction("CreateList", [] { return ActionHelper::CreateList(); })
        .staticFunction("CreateStringList", [] { return ActionHelper::CreateStringList(); });

    // A null action still replaces the one on the runner, and IsRun then answers false. A null
    // transform gives back a null runner.
    ObjectClass<ARunAction, Component>(L, "ActionManager", "ARunAction")
        .staticFunction("RunAction",
                        [](Transform* t, AToHandle* a) { return ARunAction::RunAction(t, a ? a->p : nullptr); })
        .method("StopAll", &ARunAction::StopAll)
        .method("IsRun", &ARunAction::IsRun);

    // The items are copied out of the list, so a script may clear or refill it afterwards without
    // changing the sequence. The actions themselves stay shared: building a second sequence from
    // the same list steps the same objects, with whatever time they have left.
    Class<ActionQueueHandle, AToHandle>(L, "ActionManager", "ActionQueue")
        .staticFunction("Create", [](const ActionList& l) { return Wrap<ActionQueueHandle>(ActionQueue::Create(l.items)); })
        .staticFunction("Create", [](LuaTable t) { return Wrap<ActionQueueHandle>(ActionQueue::Create(FromTable(t))); });
    Class<SpawnHandle, AToHandle>(L, "ActionManager", "Spawn")
        .staticFunction("Create", [](const ActionList& l) { return Wrap<SpawnHandle>(Spawn::Create(l.items)); })
        .staticFunction("Create", [](LuaTable t) { return Wrap<SpawnHandle>(Spawn::Create(FromTable(t))); });
    Class<ADelayHandle, AToHandle>(L, "ActionManager", "ADelay")
        .staticFunction("Create", [](float d) { return Wrap<ADelayHandle>(ADelay::Create(d)); });
    // Only the script-function form is offered here; the std::function overload of Create is left
    // to native code.
    Class<ACallFuncHandle, AToHandle>(L, "ActionManager", "ACallFunc")
        .staticFunction("Create", [](LuaFunction f) { return Wrap<ACallFuncHandle>(ACallFunc::Create(std::move(f))); });

    // Registered without members of its own. It stands between ATo and the eased actions as their
    // base, and its name is the scope of the enum that follows.
    Class<ACurveHandle, AToHandle>(L, "ActionManager", "ACurve");
    Enum(L, "ActionManager.ACurve", "AccelerationMoveType")
        .value("None", AccelerationMoveType::None)
        .value("Quadratic", AccelerationMoveType::Quadratic)
        .value("Cubic", AccelerationMoveType::Cubic)
        .value("Quartic", AccelerationMoveType::Quartic)
        .value("Quintic", AccelerationMoveType::Quintic)
        .value("Sinusoidal", AccelerationMoveType::Sinusoidal)
        .value("Exponential", AccelerationMoveType::Exponential)
        .value("Circular", AccelerationMoveType::Circular)
        .value("Elastic", AccelerationMoveType::Elastic)
        .value("Back", AccelerationMoveType::Back)
        .value("Bounce", AccelerationMoveType::Bounce);
    OpenVectorCurve<MoveTo, MoveToHandle>(L, "MoveTo");
    OpenVectorCurve<ScaleTo, ScaleToHandle>(L, "ScaleTo");
    OpenVectorCurve<RotateTo, RotateToHandle>(L, "RotateTo");
    // Kept apart from OpenVectorCurve because it takes a UIRect and plain floats, but it offers
    // the same two forms, linear and eased.
    Class<AlphaToHandle, ACurveHandle>(L, "ActionManager", "AlphaTo")
        .staticFunction("Create",
                        [](UIRect* r, float from, float to, float d) { return Wrap<AlphaToHandle>(AlphaTo::Create(r, from, to, d)); })
        .staticFunction("Create", [](UIRect* r, float from, float to, float d, AccelerationMoveType type, bool easeIn) {
            return Wrap<AlphaToHandle>(AlphaTo::Create(r, from, to, d, type, easeIn));
        });
    // Derives from ATo and not ACurve, as the action does: it has no easing type, so there is a
    // single Create form. PanelClipping below follows the same pattern.
    Class<ABezierMoveToHandle, AToHandle>(L, "ActionManager", "ABezierMoveTo")
        .staticFunction("Create", [](Transform* t, Vector3 from, Vector3 p, Vector3 to, float d) {
            return Wrap<ABezierMoveToHandle>(ABezierMoveTo::Create(t, from, p, to, d));
        });
    Class<PanelClippingHandle, AToHandle>(L, "ActionManager", "PanelClipping")
        .staticFunction("Create", [](Transform* t, Vector4 from, Vector4 to, float d) {
            return Wrap<PanelClippingHandle>(PanelClipping::Create(t, from, to, d));
        });
}

}  // namespace quendra
