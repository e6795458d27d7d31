// Sequences, parallel groups, delays and call actions, and the list factory scripts use.
#pragma once

#include <list>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "actions/a_to.h"
#include "engine/lua/lua_value.h"

namespace quendra::ActionManager {

// A call action's script function failed. It travels up to the runner, which stops the root
// action; the message (with the traceback) was logged where the call failed.
class ActionCallFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Runs its actions one after the other. Null entries of the list are skipped; a sequence of
// nothing finishes on its first update.
class ActionQueue : public ATo {
public:
    // Still to start. A list, not a deque: a deque takes half a kilobyte for even one action, and
    // thousands of short sequences spread that way step measurably slower.
    std::list<AToPtr> m_Queue;
    AToPtr m_CurAto;  // running

    static std::shared_ptr<ActionQueue> Create(std::vector<AToPtr> atos);
    void init(std::vector<AToPtr> atos);
    void OnUpdate(float dt) override;
    // Drops what has not started (each is stopped); the running action runs to its end.
    void Stop() override;

private:
    bool updating_ = false;
};

// Runs its actions side by side; finished when every one of them is.
class Spawn : public ATo {
public:
    std::vector<AToPtr> atos;
    int finishCnt = 0;

    static std::shared_ptr<Spawn> Create(std::vector<AToPtr> atos);
    void init(std::vector<AToPtr> list);
    // Each child steps by the engine's frame delta, read for each child; `dt` is not used.
    void OnUpdate(float dt) override;
    void Stop() override;

private:
    bool updating_ = false;
};

class ADelay : public ATo {
public:
    static std::shared_ptr<ADelay> Create(float duration);
    void init(float d);
    void OnUpdate(float dt) override;
};

// Calls a script function or a native callback once, when its (zero) time has run out.
class ACallFunc : public ATo {
public:
    LuaFunction func;
    std::function<void()> action;

    static std::shared_ptr<ACallFunc> Create(LuaFunction f);
    static std::shared_ptr<ACallFunc> Create(std::function<void()> a);
    void init(LuaFunction f);
    void init(std::function<void()> a);
    // Throws ActionCallFailed when the script function fails.
    void OnUpdate(float dt) override;
};

struct ActionHelper {
    static ActionList CreateList() { return {}; }
    static StringList CreateStringList() { return {}; }
};

}  // namespace quendra::ActionManager
