// World: owns every game object and runs the frame (order in engine/README.md).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/routine_scheduler.h"

namespace quendra {

class GameObject;
class Component;

class World {
public:
    // The process-wide world (main thread only).
    static World& Get();
    // Destroys every object and routine and rewinds the clock (tests, and the player's exit).
    static void Shutdown();

    GameObject* CreateGameObject(std::string name);

    // One frame of `dt` seconds (unscaled).
    void Tick(double dt);
    bool InFrame() const { return inFrame_; }

    // Deferred: at the end of the frame (or now when no frame is running); with a delay, later.
    void Destroy(Object* object, double delaySeconds = 0);
    void DestroyImmediate(Object* object);
    void DontDestroyOnLoad(GameObject* object);

    // The frame's last step runs these (scene loads hook in here).
    void AtEndOfFrame(std::function<void()> fn);
    // The step that draws the frame, after OnGUI and before the end-of-frame routines (so a routine
    // waiting for the end of the frame finds it drawn). The renderer installs it; it draws only when
    // a picture is asked for.
    static void SetRenderStep(std::function<void()> step);

    RoutineScheduler& routines() { return routines_; }
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    std::vector<GameObject*> RootObjects() const;

    // Application pause/resume to every component.
    void SendApplicationPause(bool paused);
    void SetMaximumDeltaTime(double seconds) { maxDelta_ = seconds; }

private:
    friend class GameObject;
    void RunStarts();
    void RunFixedSteps(double scaledDt);
    void RunUpdates();
    void RunLateUpdates();
    void RunGUI();
    void ApplyDestroys();
    void ReallyDestroy(GameObject* go);
    void ReallyDestroy(Component* c);
    template <class F>
    void ForEachLiveComponent(F&& f);

    std::vector<std::unique_ptr<GameObject>> objects_;
    RoutineScheduler routines_;
    std::vector<Ref<Object>> destroyQueue_;
    struct Delayed {
        Ref<Object> object;
        double at;
    };
    std::vector<Delayed> delayed_;
    std::vector<std::function<void()>> endOfFrame_;
    double fixedAccumulator_ = 0;
    double maxDelta_ = 1.0 / 3.0;
    bool inFrame_ = false;
};

}  // namespace quendra
