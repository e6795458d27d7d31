// Sequences, parallel groups, delays and call actions.
#include "actions/action_framework.h"

#include "engine/core/time.h"

namespace quendra::ActionManager {
namespace {
// Marks a group as inside its own update for the length of a scope. A child's callback that
// steps the same group again finds it busy and returns: otherwise it could drop the child that is
// still running, or clear the list being walked.
struct Busy {
    bool& flag;
    explicit Busy(bool& f) : flag(f) { flag = true; }
    ~Busy() { flag = false; }
};
}  // namespace

std::shared_ptr<ActionQueue> ActionQueue::Create(std::vector<AToPtr> atos) {
    auto q = std::make_shared<ActionQueue>();
    q->init(std::move(atos));
    return q;
}

void ActionQueue::init(std::vector<AToPtr> atos) {
    trans = nullptr;
    m_Queue.clear();
    for (auto& a : atos)
        if (a) m_Queue.push_back(std::move(a));
    isFinish = false;
    m_CurAto = nullptr;
    if (!m_Queue.empty()) {
        m_CurAto = std::move(m_Queue.front());
        m_Queue.pop_front();
    }
}

void ActionQueue::OnUpdate(float dt) {
    if (isFinish || updating_) return;
    if (!m_CurAto) {
        isFinish = true;
        return;
    }
    {
        Busy busy(updating_);
        m_CurAto->OnUpdate(dt);
    }
    if (!m_CurAto->isFinish) return;
    if (m_Queue.empty()) {
        isFinish = true;
        return;
    }
    // The next action gets its first step on the next update; the rest of this one is not carried over.
    m_CurAto = std::move(m_Queue.front());
    m_Queue.pop_front();
}

void ActionQueue::Stop() {
    while (!m_Queue.empty()) {
        AToPtr a = std::move(m_Queue.front());
        m_Queue.pop_front();
        a->Stop();
    }
}

std::shared_ptr<Spawn> Spawn::Create(std::vector<AToPtr> atos) {
    auto s = std::make_shared<Spawn>();
    s->init(std::move(atos));
    return s;
}

void Spawn::init(std::vector<AToPtr> list) {
    trans = nullptr;
    finishCnt = 0;
    atos.clear();
    for (auto& a : list)
        if (a) atos.push_back(std::move(a));
    isFinish = false;
    finishCnt = static_cast<int>(atos.size());
}

void Spawn::OnUpdate(float) {
    if (updating_) return;
    int finished = 0;
    {
        Busy busy(updating_);
        for (const AToPtr& a : atos) {
            a->OnUpdate(Time::deltaTime());
            if (a->isFinish) ++finished;
        }
    }
    if (finished == finishCnt) {
        atos.clear();
        isFinish = true;
    }
}

void Spawn::Stop() {
    for (const AToPtr& a : atos) a->Stop();
}

std::shared_ptr<ADelay> ADelay::Create(float duration) {
    auto d = std::make_shared<ADelay>();
    d->init(duration);
    return d;
}

void ADelay::init(float d) {
    trans = nullptr;
    duration = d;
    isFinish = false;
}

void ADelay::OnUpdate(float dt) {
    if (isFinish) return;
    duration -= dt;
    if (duration <= 0) isFinish = true;
}

std::shared_ptr<ACallFunc> ACallFunc::Create(LuaFunction f) {
    auto c = std::make_shared<ACallFunc>();
    c->init(std::move(f));
    return c;
}

std::shared_ptr<ACallFunc> ACallFunc::Create(std::function<void()> a) {
    auto c = std::make_shared<ACallFunc>();
    c->init(std::move(a));
    return c;
}

void ACallFunc::init(LuaFunction f) {
    trans = nullptr;
    func = std::move(f);
    action = nullptr;
    duration = 0;
    isFinish = false;
}

void ACallFunc::init(std::function<void()> a) {
    trans = nullptr;
    func = LuaFunction();
    action = std::move(a);
    duration = 0;
    isFinish = false;
}

void ACallFunc::OnUpdate(float dt) {
    if (isFinish) return;
    duration -= dt;
    if (duration > 0) return;
    isFinish = true;
    // Both are dropped before the call: a callback may reach this action again.
    LuaFunction f = std::move(func);
    func = LuaFunction();
    std::function<void()> a = std::move(action);
    action = nullptr;
    if (f) {
        LuaResult r = f.Call();
        if (!r.ok) throw ActionCallFailed(r.error);
    }
    if (a) a();
}

}  // namespace quendra::ActionManager
