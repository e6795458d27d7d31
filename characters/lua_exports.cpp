// Script exports of the characters folder under "Quendra": the character control, the
// render-order components, the bone reader, the effect manager and buff handle; and the effect
// lifetime under "Effect".
#include "characters/exports.h"

#include <stdexcept>
#include <string>

#include "characters/buff_ctrl.h"
#include "characters/character_components.h"
#include "characters/effect_delay_destroy.h"
#include "characters/effect_manager.h"
#include "characters/effect_render_order.h"
#include "characters/spine_ctrl.h"
#include "characters/spine_render_order.h"
#include "characters/spine_util_tool.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/lua/binding.h"
#include "engine/skeleton/skeleton_data_asset.h"
#include "engine/ui/ui_panel.h"
#include "resources/script_asset.h"

namespace quendra {

// Registers the folder's components with the script state, so that scripts can drive characters,
// effects and buffs by name. Plain member functions are bound directly; small lambdas adapt the
// calls whose C++ form does not suit a script, by dropping a status, checking an asset's kind or
// wrapping a returned object in a Ref. Effects started through EffectManager come back as ids or
// handles, and further calls go through the bound methods of those handles. The function registers
// bindings only and starts no effect itself.
void open_characters(LuaState& L) {
    // Failures of the play and follow calls are logged where they happen; nothing reaches the
    // script, so the wrappers drop the status.
    DescribedClass<SpineCtrl>(L, "Quendra")
        .staticFunction("SetIntervalFrame", [](int num) { (void)SpineCtrl::SetIntervalFrame(num); })
        .staticFunction("GetIntervalFrame", &SpineCtrl::GetIntervalFrame)
        .method("AddSpineCollider2D", &SpineCtrl::AddSpineCollider2D)
        .method("EnableSpineCollider2D", &SpineCtrl::EnableSpineCollider2D)
        .method("SetID", &SpineCtrl::SetID)
        .method("OnEnd", [](SpineCtrl&, LuaValue) {})
        .method("SetRandomIdle", &SpineCtrl::SetRandomIdle)
        // Scripts hold no track entry: they name the animation that completed.
        .method("Complete", [](SpineCtrl& c, const std::string& animationName) { c.Complete(animationName); })
        .method("Init",
                [](SpineCtrl& c, const ScriptAsset& sd) {
                    // The script holds a general asset handle, so its kind has to be established
                    // here. Init runs only after the cast has given a non-null result; otherwise
                    // the throw leaves the character as it was.
                    auto data = AssetCast<SkeletonDataAsset>(sd.asset);
                    // The conditional keeps the error message from reading the name of a null
                    // asset; the text then simply ends after the colon.
                    if (!data) throw std::runtime_error("not skeleton data: " + (sd.asset ? sd.asset->name : std::string()));
                    c.Init(std::move(data));
                })
        .method("SetParent", &SpineCtrl::SetParent)
        .method("SetRoot", &SpineCtrl::SetRoot)
        .method("SetPos", &SpineCtrl::SetPos)
        .method("SetXY", &SpineCtrl::SetXY)
        .method("SetLocalPos", &SpineCtrl::SetLocalPos)
        .method("SetRotate", &SpineCtrl::SetRotate)
        .method("SetWorldRotate", &SpineCtrl::SetWorldRotate)
        .method("SetLayer", &SpineCtrl::SetLayer)
        .method("SetRenderOrder", &SpineCtrl::SetRenderOrder)
        .method("SetSortLayer", &SpineCtrl::SetSortLayer)
        .method("Move", &SpineCtrl::Move)
        .method("MoveX", &SpineCtrl::MoveX)
        .method("SetScale", &SpineCtrl::SetScale)
        .method("SetFlipX", &SpineCtrl::SetFlipX)
        .method("SetLocalScale", &SpineCtrl::SetLocalScale)
        .method("PlayAnimation",
                [](SpineCtrl& c, const std::string& name, bool loop) { (void)c.PlayAnimation(name, loop); })
        .method("PlayAnimationNoClear",
                [](SpineCtrl& c, const std::string& name, bool loop) { (void)c.PlayAnimationNoClear(name, loop); })
        .method("Clear", &SpineCtrl::Clear)
        .method("Hide", &SpineCtrl::Hide)
        .method("Show", &SpineCtrl::Show)
        .method("SetName", &SpineCtrl::SetName)
        .method("AddFollow",
                [](SpineCtrl& c, const std::string& bone, SpineCtrl* sc) { (void)c.AddFollow(bone, sc); })
        .method("AddFollowObj",
                [](SpineCtrl& c, const std::string& bone, Component* us) { (void)c.AddFollowObj(bone, us); })
        .method("PlayFollow", [](SpineCtrl& c) { (void)c.PlayFollow(); })
        .method("GetActorPos", &SpineCtrl::GetActorPos)
        .method("ChangeMainColor", &SpineCtrl::ChangeMainColor)
        .method("PingPongColor", &SpineCtrl::PingPongColor)
        .method("FladeColor", &SpineCtrl::FladeColor)
        .method("ResetColor", &SpineCtrl::ResetColor);

    DescribedClass<SpineRenderOrder>(L, "Quendra").method("ResetRenderQ", &SpineRenderOrder::ResetRenderQ);
    // Lets a script reapply the queues by hand. The call uses the starting queue last stored by
    // Start or Update, not a fresh reading from the panel, and does nothing while Parent is null.
    DescribedClass<EffectRenderOrder>(L, "Quendra").method("SetRenderQ", &EffectRenderOrder::SetRenderQ);

    // Scripts can read the length but not start the measurement, which Awake does. The value is -1
    // for a looping effect and 0 when no system counts, so a script should test for a negative
    // before using it as a delay.
    ObjectClass<EffectDelayDestroy, Component>(L, "Effect", "EffectDelayDestroy")
        .method("DestroyTime", &EffectDelayDestroy::DestroyTime);
    // These calls are the script's control over a buff effect, which PlayLastBuff leaves out of
    // the effect table.
    ObjectClass<BuffCtrl, Component>(L, "Quendra", "BuffCtrl")
        .method("Play", &BuffCtrl::Play)
        .method("Pause", &BuffCtrl::Pause)
        .method("RePlay", &BuffCtrl::RePlay)
        .method("Clear", &BuffCtrl::Clear);
    using EM = EffectManager;
    // The functions are static, so scripts call them without holding the manager component. Of
    // those bound here, only ClearAll removes an effect begun with PlayEffect, since that one has
    // no lifetime argument.
    ObjectClass<EM, Component>(L, "Quendra", "EffectManager")
        .staticFunction("PlayEffect", &EM::PlayEffect)
        .staticFunction("Play", &EM::Play)
        .staticFunction("BattleToolPlay", &EM::BattleToolPlay)
        .staticFunction("PlayMapEffect",
                        [](Vector3 pos, const std::string& bund, const std::string& name, float last, Vector3 rot,
                           int t) { return Ref<GameObject>(EM::PlayMapEffect(pos, bund, name, last, rot, t)); })
        .staticFunction("PlaySpine",
                        [](Vector3 pos, bool left, const std::string& name, float last, int rotate, int lay) {
                            // Returned as a Ref and not as a raw pointer, because the object is
                            // destroyed after `last` seconds while the script may still hold the
                            // result. A failed spawn gives an empty Ref.
                            return Ref<SpineCtrl>(EM::PlaySpine(pos, left, name, last, rotate, lay));
                        })
        .staticFunction("PlaySpineEffect",
                        [](Vector3 pos, bool left, const std::string& name, float last, int rotate, int lay,
                           const std::string& ani) {
                            // Differs from PlaySpine only in `ani`, where PlaySpine passes "1". A
                            // handle comes back even if that animation could not be played.
                            return Ref<SpineCtrl>(EM::PlaySpineEffect(pos, left, name, last, rotate, lay, ani));
                        })
        .staticFunction("PlayLastBuff",
                        [](Vector3 pos, bool left, const std::string& name, int rotate) {
                            // A missing template gives an empty Ref, so a script should test the
                            // handle before calling Play or Clear on it.
                            return Ref<BuffCtrl>(EM::PlayLastBuff(pos, left, name, rotate));
                        })
        .staticFunction("ClearAll", &EM::ClearAll)
        .staticFunction("PlayUsEffect", &EM::PlayUsEffect);

    // An empty type that gives the binding a class to register under; the one function is static,
    // so no object of it is needed.
    struct SpineUtilToolTag {};
    Class<SpineUtilToolTag>(L, "Quendra", "SpineUtilTool").staticFunction("GetBoneWorldPos", &SpineUtilTool::GetBoneWorldPos);
}

}  // namespace quendra
