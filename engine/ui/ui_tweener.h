// UITweener: a component that animates one property of its object from `from` to `to` over
// `duration` seconds, once, looping or ping-ponging, and runs its finish callbacks at the end of a
// one-shot play (then disables itself). Enabled tweeners play; templates usually leave them
// disabled for scripts to start.
#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/ease.h"
#include "engine/ui/event_delegate.h"

namespace quendra {

enum class UITweenStyle { Once, Loop, PingPong };

class UITweener : public Component {
    QUENDRA_COMPONENT(UITweener)
public:
    Ease method = Ease::Linear;
    UITweenStyle style = UITweenStyle::Once;
    float delay = 0;
    float duration = 1;
    bool ignoreTimeScale = true;
    int tweenGroup = 0;
    EventDelegateList onFinished;

    // The tweener whose finish callbacks are running.
    static UITweener* current();

    float tweenFactor() const { return factor_; }
    bool playingForward() const { return forward_; }
    void Play(bool forward = true);
    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    void Toggle() { Play(!forward_); }
    // Back to the start of the current direction (applied at once); the delay counts again.
    void ResetToBeginning();
    // Applies the property at a factor of the play (0..1).
    void Sample(float factor, bool isFinished);

    uint64_t AddOnFinished(EventDelegateList::Callback fn) { return onFinished.Add(std::move(fn)); }
    uint64_t SetOnFinished(EventDelegateList::Callback fn) { return onFinished.Set(std::move(fn)); }
    bool RemoveOnFinished(uint64_t id) { return onFinished.Remove(id); }
    // Removes every finish callback.
    void ClearOnFinished() { onFinished.Clear(); }

    // Gets or adds a T on `go`, set to play forward from the start over `duration`.
    template <class T>
    static T* Begin(GameObject* go, float duration) {
        if (!go) return nullptr;
        T* t = go->GetComponent<T>();
        if (!t) t = go->AddComponent<T>();
        t->style = UITweenStyle::Once;
        t->duration = duration;
        t->forward_ = true;
        t->factor_ = 0;
        t->started_ = false;
        t->SetEnabled(true);
        return t;
    }

    void OnEnable() override { started_ = false; }
    void Update() override;

protected:
    // Applies the property for an eased factor.
    virtual void OnUpdate(float eased, bool isFinished) = 0;

private:
    float factor_ = 0;
    bool forward_ = true;
    bool started_ = false;
    double startTime_ = 0;
};

}  // namespace quendra
