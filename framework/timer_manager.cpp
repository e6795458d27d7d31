// Framework timer.
#include "framework/timer_manager.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "framework/app_const.h"

namespace quendra {
namespace {
// Waits before each run, so the immediate first pass has to come from StartTimer. `seconds` is
// this coroutine's own copy: SetInterval does not change a repeat already running.
Routine Repeat(TimerManager* self, float seconds) {
    for (;;) {
        co_await WaitSeconds{seconds};
        self->Run();
    }
}

// The target itself wins over its components; for a GameObject the first component with the hook
// is used and later ones are ignored.
ITimerBehaviour* HookOf(Object* target) {
    if (auto* hook = dynamic_cast<ITimerBehaviour*>(target)) return hook;
    if (auto* go = dynamic_cast<GameObject*>(target))
        for (auto& c : go->components())
            if (auto* hook = dynamic_cast<ITimerBehaviour*>(c.get())) return hook;
    return nullptr;
}
}  // namespace

void TimerManager::Start() { StartTimer(static_cast<float>(AppConst::TimerInterval)); }

// Ends the old repeat first so that two never tick side by side. Zero or a negative value gives
// one pass and no repeat.
void TimerManager::StartTimer(float value) {
    interval = value;
    StopTimer();
    Run();
    if (value > 0) repeat_ = StartCoroutine(Repeat(this, value));
}

void TimerManager::StopTimer() {
    if (repeat_) StopCoroutine(repeat_);
    repeat_ = {};
}

bool TimerManager::Listed(const std::shared_ptr<TimerInfo>& info) const {
    return std::find(objects.begin(), objects.end(), info) != objects.end();
}

void TimerManager::AddTimerEvent(const std::shared_ptr<TimerInfo>& info) {
    if (info && !Listed(info)) objects.push_back(info);
}

// Only marks the entry; the sweep at the end of Run erases it.
void TimerManager::RemoveTimerEvent(const std::shared_ptr<TimerInfo>& info) {
    if (info && Listed(info)) info->delete_ = true;
}

void TimerManager::StopTimerEvent(const std::shared_ptr<TimerInfo>& info) {
    if (info && Listed(info)) info->stop = true;
}

void TimerManager::ResumeTimerEvent(const std::shared_ptr<TimerInfo>& info) {
    if (info && Listed(info)) info->delete_ = false;
}

void TimerManager::Run() {
    if (objects.empty()) return;
    // Hooks may add entries, which would invalidate iteration over `objects`; an added entry first
    // ticks on the next pass.
    auto snapshot = objects;
    for (auto& info : snapshot) {
        if (info->stop || info->delete_) continue;
        Object* target = info->target.Get();
        ITimerBehaviour* hook = target ? HookOf(target) : nullptr;
        if (!hook) continue;
        hook->TimerUpdate();
        info->tick += 1;
    }
    // Going backwards, an erase shifts only entries already checked.
    for (size_t i = objects.size(); i-- > 0;)
        if (objects[i]->delete_) objects.erase(objects.begin() + static_cast<long>(i));
}

}  // namespace quendra
