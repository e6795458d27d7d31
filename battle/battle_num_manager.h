// BattleNumManager: damage and heal amounts shown over the units as rows of digit sprites that
// appear one after another, drift sideways on a small arc, stop and vanish. One record per number,
// kept in parallel lists (the same index in each).
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace quendra {

class AutoResourceManager;
class GameObject;

class BattleNumManager : public Component {
    QUENDRA_COMPONENT(BattleNumManager)
public:
    static constexpr const char* kLayer = "BattleNum";
    static constexpr const char* kHurtBundle = "attnum";
    static constexpr const char* kAddBundle = "addNum";
    static constexpr float kRootScale = 0.35f;

    Ref<GameObject> mObj;
    Ref<Transform> mTran;
    Ref<AutoResourceManager> mResMgr;

    std::vector<Ref<GameObject>> allNumBasics;
    std::vector<float> BasicCntList;
    std::vector<std::vector<Ref<GameObject>>> realNums;
    std::vector<std::vector<Vector3>> startPoses;
    std::vector<std::vector<float>> allTimes;
    std::vector<std::vector<float>> delayCounts;
    std::vector<bool> isEnemys;

    float FlySp = 0.1f;
    float StopTime = 0.3f;
    float ClearTime = 0.6f;
    float DelayTime = 0.1f;
    float deviationBase = 0.8f;
    float cycleDis = 1.5f;
    float X_fix = 1;
    float Y_fix = 2.5f;
    float Z_fix = -1;

    // The last manager created (shell context).
    static Ref<BattleNumManager>& mInstance;

    // The creation step; scripts may run it again to start over (the numbers still up go).
    void Awake() override;
    void Update() override;

    void ShowHurt(int num, Vector3 pos, bool _isEnemy);
    // As ShowHurt, on the default layer.
    void ShowHurtUse(int num, Vector3 pos, bool _isEnemy);
    void ShowAdd(int num, Vector3 pos, bool _isEnemy);

    int Count() const { return static_cast<int>(allNumBasics.size()); }

private:
    // Per digit, beside the lists: its transform and whether it was shown, so a frame's walk
    // touches one object per digit.
    struct Digit {
        Ref<Transform> transform;
        bool shown = false;
    };
    std::vector<std::vector<Digit>> digits_;
    void Show(int num, Vector3 pos, bool isEnemy, const char* bundle, bool onLayer);
    void Expire();
    void Move();
};

// A digit of a number; it has no behaviour of its own.
class BattleNumCtrl : public Component {
    QUENDRA_COMPONENT(BattleNumCtrl)
public:
    void Start() override {}
    void Update() override {}
};

}  // namespace quendra
