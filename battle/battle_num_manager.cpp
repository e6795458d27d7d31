// Floating battle numbers.
#include "battle/battle_num_manager.h"

#include <cmath>
#include <numbers>

#include "engine/core/game_object.h"
#include "engine/core/layer_mask.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/render/sprite_renderer.h"
#include "framework/facade.h"
#include "framework/shell_context.h"
#include "resources/auto_resource_manager.h"

namespace quendra {
namespace {
// Shows amounts as rows of digit sprites and animates them from parallel lists. Show appends one
// entry to each list; Update then lets Expire drop the numbers whose time is up before Move
// advances the digits of the rest. Index i must mean the same number in all the lists, so code
// that adds or removes a number has to change every one of them. The reference to the latest
// manager lives in the shell context.
struct NumState {
    Ref<BattleNumManager> instance;
};
}  // namespace

Ref<BattleNumManager>& BattleNumManager::mInstance = ShellContext::State<NumState>().instance;

void BattleNumManager::Awake() {
    mInstance = this;
    mObj = gameObject();
    mTran = transform();
    // Numbers still up would be left frozen on screen with no record to remove them.
    for (auto& root : allNumBasics)
        if (GameObject* go = root.Get()) World::Get().Destroy(go);
    allNumBasics.clear();
    BasicCntList.clear();
    realNums.clear();
    startPoses.clear();
    allTimes.clear();
    delayCounts.clear();
    isEnemys.clear();
    digits_.clear();
    // Values set before this step are overwritten. They repeat the header's initial values, so
    // change both together.
    FlySp = 0.1f;
    StopTime = 0.3f;
    ClearTime = 0.6f;
    DelayTime = 0.1f;
    deviationBase = 0.8f;
    cycleDis = 1.5f;
    X_fix = 1;
    Y_fix = 2.5f;
    Z_fix = -1;
    mResMgr = AppFacade::Instance().GetManager<AutoResourceManager>("AutoResourceManager");
}

void BattleNumManager::ShowHurt(int num, Vector3 pos, bool _isEnemy) { Show(num, pos, _isEnemy, kHurtBundle, true); }
void BattleNumManager::ShowHurtUse(int num, Vector3 pos, bool _isEnemy) {
    Show(num, pos, _isEnemy, kHurtBundle, false);
}
void BattleNumManager::ShowAdd(int num, Vector3 pos, bool _isEnemy) { Show(num, pos, _isEnemy, kAddBundle, true); }

// Builds a root object that carries place and scale, with one child per character of the decimal
// text, so -15 gives three children, the first for the minus sign. The children start inactive and
// Move switches them on in turn.
void BattleNumManager::Show(int num, Vector3 pos, bool isEnemy, const char* bundle, bool onLayer) {
    // A manager registered after this one was made is found on the first number.
    if (!mResMgr) mResMgr = AppFacade::Instance().GetManager<AutoResourceManager>("AutoResourceManager");
    const int layer = onLayer ? LayerMask::NameToLayer(kLayer) : 0;
    isEnemys.push_back(isEnemy);
    GameObject* root = GameObject::Create("hurts");
    root->SetLayer(layer);
    Transform* rt = root->transform();
    rt->SetLocalScale({kRootScale, kRootScale, kRootScale});
    rt->SetParent(mTran.Get(), false);
    // The position is local to the manager's transform: with the default fixes, (2, 0, 5) becomes
    // (3, 2.5, 4).
    rt->SetLocalPosition({pos.x + X_fix, pos.y + Y_fix, pos.z + Z_fix});
    BasicCntList.push_back(0);

    const std::string text = std::to_string(num);
    std::vector<Ref<GameObject>> digits;
    std::vector<Vector3> starts;
    std::vector<Digit> cache;
    digits.reserve(text.size());
    cache.reserve(text.size());
    starts.reserve(text.size());
    for (size_t j = 0; j < text.size(); ++j) {
        GameObject* digit = GameObject::Create(std::string(1, text[j]));
        digit->SetLayer(layer);
        auto* sr = digit->AddComponent<SpriteRenderer>();
        Transform* dt = digit->transform();
        dt->SetParent(rt, false);
        dt->SetLocalScale({1, 1, 1});
        // The step is in the root's units: for 125 the digits start at 0, 0.8 and 1.6, which the
        // root scale of 0.35 turns into 0, 0.28 and 0.56.
        const Vector3 start{static_cast<float>(j) * deviationBase, 0, 0};
        dt->SetLocalPosition(start);
        starts.push_back(start);
        // Without a resource manager the digit stays without a sprite, but its record is still
        // made and expires as usual.
        if (AutoResourceManager* res = mResMgr.Get()) sr->sprite = res->GetMapRes(bundle, std::string(1, text[j]));
        digit->SetActive(false);
        digits.emplace_back(digit);
        cache.push_back({dt, false});
    }
    allTimes.emplace_back(digits.size(), 0.0f);
    delayCounts.emplace_back(digits.size(), 0.0f);
    realNums.push_back(std::move(digits));
    digits_.push_back(std::move(cache));
    startPoses.push_back(std::move(starts));
    allNumBasics.emplace_back(root);
}

void BattleNumManager::Update() {
    if (allNumBasics.empty()) return;
    Expire();
    Move();
}

void BattleNumManager::Expire() {
    std::vector<size_t> gone;
    // Runs backwards because the erases below shift the later entries down, and those have been
    // visited already. The ages are left whole until the loop ends.
    for (size_t i = BasicCntList.size(); i-- > 0;) {
        BasicCntList[i] += Time::deltaTime();
        // Age counts from Show, not from the last digit's appearance. By default the third digit
        // appears at about 0.2, stops at 0.5 and goes with the row at 0.6, so a larger DelayTime
        // or StopTime may need a larger ClearTime.
        if (BasicCntList[i] < ClearTime) continue;
        gone.push_back(i);
        if (GameObject* root = allNumBasics[i].Get()) World::Get().Destroy(root);
        allNumBasics.erase(allNumBasics.begin() + static_cast<std::ptrdiff_t>(i));
        realNums.erase(realNums.begin() + static_cast<std::ptrdiff_t>(i));
        startPoses.erase(startPoses.begin() + static_cast<std::ptrdiff_t>(i));
        allTimes.erase(allTimes.begin() + static_cast<std::ptrdiff_t>(i));
        delayCounts.erase(delayCounts.begin() + static_cast<std::ptrdiff_t>(i));
        isEnemys.erase(isEnemys.begin() + static_cast<std::ptrdiff_t>(i));
        digits_.erase(digits_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Highest index first, so each removal leaves the lower ones in place.
    for (size_t i : gone) BasicCntList.erase(BasicCntList.begin() + static_cast<std::ptrdiff_t>(i));
}

void BattleNumManager::Move() {
    constexpr float kPi = std::numbers::pi_v<float>;
    for (size_t i = 0; i < digits_.size(); ++i) {
        // Numbers over enemies drift towards negative x, the others towards positive x.
        const float dir = isEnemys[i] ? -1.0f : 1.0f;
        std::vector<Digit>& digits = digits_[i];
        std::vector<float>& times = allTimes[i];
        std::vector<float>& waits = delayCounts[i];
        const std::vector<Vector3>& starts = startPoses[i];
        for (size_t j = 0; j < digits.size(); ++j) {
            Digit& d = digits[j];
            if (d.shown) {
                const float t = times[j] += Time::deltaTime();
                // The digit rests where its last step left it until the whole number expires.
                if (t >= StopTime) continue;
                Transform* tr = d.transform.Get();
                if (!tr) continue;  // destroyed by someone else; its number still expires
                const Vector3& s = starts[j];
                // Computed from the start position, not added to the last one, so frame rate does
                // not change the path. With the defaults, t = 0.2 gives x + 0.02 and y + 0.081;
                // the sine would peak at t = 1/3, so the digit stops just before the top of its
                // arc.
                tr->SetLocalPosition({s.x + dir * t * FlySp, s.y + std::sin(t * cycleDis * kPi) * FlySp, s.z});
            } else {
                waits[j] += Time::deltaTime();
                // Digit 0 has no wait and appears in the first Move after Show; digit 2 waits 0.2
                // by default.
                if (waits[j] < static_cast<float>(j) * DelayTime) continue;
                d.shown = true;
                if (GameObject* go = realNums[i][j].Get()) go->SetActive(true);
            }
        }
    }
}

}  // namespace quendra
