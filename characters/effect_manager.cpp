// Effect placement and the process-wide effect table.
#include "characters/effect_manager.h"

#include <algorithm>

#include "characters/buff_ctrl.h"
#include "characters/spine_ctrl.h"
#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/log.h"
#include "engine/core/object_template.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "framework/facade.h"
#include "framework/shell_context.h"
#include "resources/auto_resource_manager.h"

namespace quendra {
namespace {
// Spawns effects from built-in templates or the resource manager, places them and tracks them in
// one table shared by the whole process. Start publishes the component whose transform serves as
// the common root. A play call makes the object, positions it and, except for buffs, stores it
// under a fresh id. DestroyEffect then schedules its end and empties the entry, while ClearAll
// destroys what the table still reaches and restarts the numbering. A failed spawn is logged and
// uses up no id.
struct EffectState {
    Ref<EffectManager> instance;
    Ref<AutoResourceManager> resMgr;
    std::map<int, Ref<GameObject>> table;
    int index = 0;
};
EffectState& S() { return ShellContext::State<EffectState>(); }

// The built-in resources use '/' whatever separator a name was written with.
GameObject* CopyBuiltin(const std::string& path) {
    std::string p = path;
    std::replace(p.begin(), p.end(), '\\', '/');
    return ObjectTemplate::InstantiateResource(p);
}

void SetLayerRecursively(GameObject* go, int layer) {
    go->SetLayer(layer);
    Transform* t = go->transform();
    for (int i = 0; i < t->childCount(); ++i) SetLayerRecursively(t->GetChild(i)->gameObject(), layer);
}

// Writes the whole local scale instead of multiplying it: a template scaled to 2 comes out
// mirrored at size 1, while an unmirrored one keeps its 2.
void Mirror(GameObject* go, bool mirrored) {
    if (mirrored) go->transform()->SetLocalScale({-1, 1, 1});
}
}  // namespace

// These four references are bound once, during static initialisation, to fields of the single
// EffectState, so that state has to stay at the same address for as long as they are used.
Ref<EffectManager>& EffectManager::Instance = S().instance;
Ref<AutoResourceManager>& EffectManager::AutoResMgr = S().resMgr;
std::map<int, Ref<GameObject>>& EffectManager::mEffectDic = S().table;
int& EffectManager::Index = S().index;

// Until this has run, Root() returns null and effects are attached to a null parent.
void EffectManager::Start() {
    mRoot = transform();
    Instance = this;
}

AutoResourceManager* EffectManager::ResourceManager() {
    if (!AutoResMgr) AutoResMgr = AppFacade::Instance().GetManager<AutoResourceManager>("AutoResourceManager");
    return AutoResMgr.Get();
}

Transform* EffectManager::Root() {
    EffectManager* m = Instance.Get();
    return m ? m->mRoot.Get() : nullptr;
}

// Hands out 0, 1, 2 and so on. ClearAll starts again at 0, so an id kept from before it may later
// name another effect.
int EffectManager::GetID() { return Index++; }

void EffectManager::DestroyEffect(int id, float time) {
    auto it = mEffectDic.find(id);
    if (it == mEffectDic.end()) return;
    if (GameObject* go = it->second.Get()) World::Get().Destroy(go, time);
    // From here the table no longer reaches the object, even while its delay is running: a second
    // call for the same id does nothing, and ClearAll passes over it.
    it->second = nullptr;
}

// Takes the resource path as given, whereas Play puts kPrefabFolder in front. No destruction is
// scheduled, so the object stays until DestroyEffect receives the returned id or ClearAll runs. A
// result of -1 means that no object was made.
int EffectManager::PlayEffect(const std::string& s, Vector3 scale) {
    GameObject* go = CopyBuiltin(s);
    if (!go) {
        Log::Error(s + kMissing);
        return -1;
    }
    go->transform()->SetLocalScale(scale);
    go->transform()->SetParent(Root(), false);
    const int id = GetID();
    mEffectDic[id] = go;
    return id;
}

void EffectManager::Play(Vector3 pos, bool left, const std::string& name, float lasttime, int rotate) {
    GameObject* go = CopyBuiltin(kPrefabFolder + name);
    if (!go) {
        Log::Error(name + kMissing);
        return;
    }
    go->transform()->SetLocalPosition(pos);
    go->transform()->SetParent(Root(), false);
    const int id = GetID();
    mEffectDic[id] = go;
    // Facing matters only when rotate is 1: then left = false flips the effect and left = true
    // keeps the template's scale.
    Mirror(go, rotate == 1 && !left);
    DestroyEffect(id, lasttime);
}

// Works like Play, but under the caller's parent instead of the shared root, so `pos` is in that
// parent's space.
void EffectManager::BattleToolPlay(Vector3 pos, bool left, const std::string& name, float lasttime, int rotate,
                                   Transform* parent) {
    GameObject* go = CopyBuiltin(kPrefabFolder + name);
    if (!go) {
        Log::Error(name + kMissing);
        return;
    }
    go->transform()->SetParent(parent, false);
    go->transform()->SetLocalPosition(pos);
    const int id = GetID();
    mEffectDic[id] = go;
    Mirror(go, rotate == 1 && !left);
    DestroyEffect(id, lasttime);
}

GameObject* EffectManager::PlayMapEffect(Vector3 pos, const std::string& bundName, const std::string& name,
                                         float lasttime, Vector3 rot, int) {
    AutoResourceManager* mgr = ResourceManager();
    GameObject* go = mgr ? mgr->GetEffect(bundName, name, "") : nullptr;
    if (!go) {
        Log::Error(name + kMissing);
        return nullptr;
    }
    go->transform()->SetLocalPosition(pos);
    go->transform()->SetLocalEulerAngles(rot);
    // Layers are set per object, so the whole tree is walked; PlaySpineAnimation sets its layer on
    // the top object only.
    SetLayerRecursively(go, LayerMask::NameToLayer("Map"));
    const int id = GetID();
    mEffectDic[id] = go;
    // A lasttime of 0 or less keeps the map effect until it is destroyed by id or by ClearAll.
    // Play passes the same value straight on, and there 0 means the end of the frame.
    if (lasttime > 0) DestroyEffect(id, lasttime);
    return go;
}

SpineCtrl* EffectManager::PlaySpineAnimation(Vector3 pos, bool left, const std::string& name, float lasttime,
                                             int rotate, int lay, const std::string& aniName) {
    AutoResourceManager* mgr = ResourceManager();
    Component* c = mgr ? mgr->GetSpine(name) : nullptr;
    // A missing manager, a missing spine and an object without a SpineCtrl all end in the same
    // logged null result.
    SpineCtrl* sc = c ? c->gameObject()->GetComponent<SpineCtrl>() : nullptr;
    if (!sc) {
        Log::Error(name + kMissing);
        return nullptr;
    }
    GameObject* go = sc->gameObject();
    go->transform()->SetLocalPosition(pos);
    go->transform()->SetParent(Root(), false);
    const int id = GetID();
    mEffectDic[id] = go;
    go->SetLayer(lay);
    // The skeletal art faces the other way from the particle effects.
    Mirror(go, rotate == 1 && left);
    (void)sc->PlayAnimation(aniName, false);
    // Runs even when the animation could not be played, since that status is dropped: the object
    // still appears and lasts `lasttime` seconds.
    DestroyEffect(id, lasttime);
    return sc;
}

SpineCtrl* EffectManager::PlaySpine(Vector3 pos, bool left, const std::string& name, float lasttime, int rotate,
                                    int lay) {
    return PlaySpineAnimation(pos, left, name, lasttime, rotate, lay, "1");
}

SpineCtrl* EffectManager::PlaySpineEffect(Vector3 pos, bool left, const std::string& name, float lasttime, int rotate,
                                          int lay, const std::string& aniName) {
    return PlaySpineAnimation(pos, left, name, lasttime, rotate, lay, aniName);
}

// The effect gets no id and no table entry, so neither DestroyEffect nor ClearAll reaches it; the
// returned BuffCtrl is the caller's handle on it.
BuffCtrl* EffectManager::PlayLastBuff(Vector3 pos, bool left, const std::string& name, int rotate) {
    GameObject* go = CopyBuiltin(kPrefabFolder + name);
    if (!go) {
        Log::Error(name + kMissing);
        return nullptr;
    }
    go->transform()->SetLocalPosition(pos);
    go->transform()->SetParent(Root(), false);
    Mirror(go, rotate == 1 && !left);
    return go->AddComponent<BuffCtrl>();
}

void EffectManager::ClearAll() {
    // Entries emptied by DestroyEffect, or whose object is already gone, give null here and are
    // skipped.
    for (auto& [id, ref] : mEffectDic)
        if (GameObject* go = ref.Get()) World::Get().Destroy(go);
    mEffectDic.clear();
    Index = 0;
}

}  // namespace quendra
