// The action base: a timed step that a runner, a sequence or a parallel group advances.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace quendra::ActionManager {

// Actions are shared: a script's handle, a runner and the groups that hold it each keep it alive.
class ATo {
public:
    ATo() = default;
    ATo(const ATo&) = delete;
    ATo& operator=(const ATo&) = delete;
    virtual ~ATo() = default;

    Ref<Transform> trans;  // what the action drives; none for groups, delays and calls
    float duration = 0;    // the time still to run, counted down by each step
    bool isFinish = false;

    // Advances by dt seconds.
    virtual void OnUpdate(float dt) {}
    // The next step takes the finishing branch.
    virtual void Stop() { duration = 0; }
    bool IsFinish() const { return isFinish; }
};

using AToPtr = std::shared_ptr<ATo>;

// The list scripts fill and hand to ActionQueue.Create and Spawn.Create.
struct ActionList {
    std::vector<AToPtr> items;
    void Add(AToPtr a) {
        if (a) items.push_back(std::move(a));
    }
    int Count() const { return static_cast<int>(items.size()); }
    void Clear() { items.clear(); }
};

struct StringList {
    std::vector<std::string> items;
    void Add(std::string s) { items.push_back(std::move(s)); }
    int Count() const { return static_cast<int>(items.size()); }
    void Clear() { items.clear(); }
};

}  // namespace quendra::ActionManager
