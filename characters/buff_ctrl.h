// BuffCtrl: the scripts' handle on a lasting buff effect: play, pause, restart, remove.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace quendra {

class ParticleSystem;

class BuffCtrl : public Component {
    QUENDRA_COMPONENT(BuffCtrl)
public:
    // The system on this object, or else on its first child.
    Ref<ParticleSystem> mPs;

    void Play();
    void Pause();
    // Stop, then play: a paused buff starts again from the beginning.
    void RePlay();
    // Destroys the buff's scene object.
    void Clear();

    void Awake() override;
};

}  // namespace quendra
