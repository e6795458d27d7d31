// The framework timer: entries ticked every `interval` seconds.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "framework/base.h"

namespace quendra {

// A target takes part in the timer by providing this hook.
class ITimerBehaviour {
public:
    virtual ~ITimerBehaviour() = default;
    virtual void TimerUpdate() = 0;
};

struct TimerInfo {
    int64_t tick = 0;
    bool stop = false;
    bool delete_ = false;  // "delete" is a C++ keyword
    Ref<Object> target;
    std::string className;
    TimerInfo(std::string cls, Object* t) : target(t), className(std::move(cls)) {}
};

class TimerManager : public Manager {
    QUENDRA_COMPONENT(TimerManager)
public:
    void Start() override;

    void StartTimer(float value);
    void StopTimer();
    void AddTimerEvent(const std::shared_ptr<TimerInfo>& info);
    void RemoveTimerEvent(const std::shared_ptr<TimerInfo>& info);
    void StopTimerEvent(const std::shared_ptr<TimerInfo>& info);
    // Clears the deletion mark; `stop` stays as it is.
    void ResumeTimerEvent(const std::shared_ptr<TimerInfo>& info);
    float Interval() const { return interval; }
    void SetInterval(float v) { interval = v; }
    void Run();

    const std::vector<std::shared_ptr<TimerInfo>>& Objects() const { return objects; }

private:
    bool Listed(const std::shared_ptr<TimerInfo>& info) const;
    float interval = 0;
    std::vector<std::shared_ptr<TimerInfo>> objects;
    RoutineId repeat_;
};

}  // namespace quendra
