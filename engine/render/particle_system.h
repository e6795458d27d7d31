// ParticleSystem: a data model of an emitter whose timing is real — start delay, duration, looping,
// emission at a rate over time, particles living their start lifetime — so effect lengths, isPlaying
// and particle counts read as the engine would report them. Curves are constants.
//
// Particles are simulated in world space from the object's position, moving along its up axis at
// the start speed. Time advances in Update by the frame's (scaled, or unscaled) delta x simulationSpeed.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace quendra {

enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };

class ParticleSystem : public Component {
    QUENDRA_COMPONENT(ParticleSystem)
public:
    // Main module.
    float duration = 5;
    bool loop = true;
    float startDelay = 0;
    float startLifetime = 5;
    float startSpeed = 5;
    float startSize = 1;
    Color startColor = Color::white();
    int maxParticles = 1000;
    bool playOnAwake = true;
    float simulationSpeed = 1;
    bool useUnscaledTime = false;
    // Emission module.
    bool emissionEnabled = true;
    float rateOverTime = 10;

    struct Particle {
        Vector3 position;
        Vector3 velocity;
        float age = 0;
        float lifetime = 0;
        float size = 0;
        Color color;
    };

    // From the start when stopped, from where it was when paused; nothing when playing.
    void Play(bool withChildren = true);
    void Pause(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Clear(bool withChildren = true);

    // Playing: started and not yet finished (a non-looping system plays until its last particle dies).
    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    bool isStopped() const { return state_ == State::Stopped; }
    // Within its duration (or looping), past the start delay, not stopped.
    bool isEmitting() const { return state_ == State::Playing && emitting_ && delayLeft_ <= 0; }
    // Playing, paused, or still has particles.
    bool IsAlive() const { return state_ != State::Stopped || !particles_.empty(); }

    // Position in the current loop, 0..duration (the start delay not counted).
    float time() const { return time_; }
    // Seconds advanced since the last Play from the start, delay included.
    float totalTime() const { return total_; }
    int loopCount() const { return loops_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Box around the live particles (zero size at the object when there are none).
    Bounds particleBounds() const;

    // One simulation step of `dt` seconds (Update calls it with the frame's delta).
    void Simulate(float dt);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    enum class State { Stopped, Playing, Paused };
    void PlayOwn();
    void Emit(float dt);

    State state_ = State::Stopped;
    bool emitting_ = false;
    float delayLeft_ = 0;
    float time_ = 0;
    float total_ = 0;
    float emitCarry_ = 0;
    int loops_ = 0;
    std::vector<Particle> particles_;
};

}  // namespace quendra
