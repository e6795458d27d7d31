// EffectManager: places particle, map, skeletal and buff effects for the scripts, numbers them in
// one process-wide table (in the shell context) and destroys them after a delay or all at once.
#pragma once

#include <map>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace quendra {

class AutoResourceManager;
class BuffCtrl;
class GameObject;
class SpineCtrl;
class Transform;

class EffectManager : public Component {
    QUENDRA_COMPONENT(EffectManager)
public:
    static constexpr const char* kPrefabFolder = "Effect\\Prefab\\";
    static constexpr const char* kMissing = "this prefab is null";

    Ref<Transform> mRoot;

    // Process-wide, in the shell context; they outlive scene changes until ClearAll.
    static Ref<EffectManager>& Instance;
    static Ref<AutoResourceManager>& AutoResMgr;
    static std::map<int, Ref<GameObject>>& mEffectDic;
    static int& Index;

    static int PlayEffect(const std::string& s, Vector3 scale);
    static void Play(Vector3 pos, bool left, const std::string& name, float lasttime, int rotate);
    static void BattleToolPlay(Vector3 pos, bool left, const std::string& name, float lasttime, int rotate,
                               Transform* parent);
    static GameObject* PlayMapEffect(Vector3 pos, const std::string& bundName, const std::string& name, float lasttime,
                                     Vector3 rot, int _time);
    static SpineCtrl* PlaySpine(Vector3 pos, bool left, const std::string& name, float lasttime, int rotate, int lay);
    static SpineCtrl* PlaySpineEffect(Vector3 pos, bool left, const std::string& name, float lasttime, int rotate,
                                      int lay, const std::string& aniName);
    static BuffCtrl* PlayLastBuff(Vector3 pos, bool left, const std::string& name, int rotate);
    static void ClearAll();
    static void PlayUsEffect(Vector3 pos, bool left, const std::string& name, float lasttime, int rotate) {}

    static int GetID();
    // After `time` seconds (0: at the end of the frame); the entry is left with no object.
    static void DestroyEffect(int id, float time);

    void Start() override;

private:
    static Transform* Root();
    // Looked up on first use (again while there is none).
    static AutoResourceManager* ResourceManager();
    static SpineCtrl* PlaySpineAnimation(Vector3 pos, bool left, const std::string& name, float lasttime, int rotate,
                                         int lay, const std::string& aniName);
};

}  // namespace quendra
