// Particle timing and emission.
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace quendra {
namespace {

// Advances and emits particles frame by frame under a playing, paused or stopped state. Play,
// Pause, Stop and Clear go through ForSystems, which applies them to this system alone or to the
// ones found in its object's hierarchy. Update scales the frame time and passes it to Simulate,
// which moves and expires live particles, then uses up the start delay and calls Emit for each
// stretch of the loop.
template <class F>
void ForSystems(ParticleSystem* self, bool withChildren, F&& f) {
    if (!withChildren || !self->gameObject()) {
        f(*self);
        return;
    }
    for (auto* ps : self->gameObject()->GetComponentsInChildren<ParticleSystem>(true)) f(*ps);
}

}  // namespace

void ParticleSystem::Play(bool withChildren) { ForSystems(this, withChildren, [](ParticleSystem& p) { p.PlayOwn(); }); }

void ParticleSystem::PlayOwn() {
    if (state_ == State::Playing) return;
    // Resuming keeps the clock, remaining delay and emission carry; a start from Stopped resets
    // them below but leaves surviving particles in place.
    if (state_ == State::Paused) {
        state_ = State::Playing;
        return;
    }
    state_ = State::Playing;
    emitting_ = true;
    delayLeft_ = std::max(0.0f, startDelay);
    time_ = total_ = emitCarry_ = 0;
    loops_ = 0;
}

void ParticleSystem::Pause(bool withChildren) {
    ForSystems(this, withChildren, [](ParticleSystem& p) {
        if (p.state_ == State::Playing) p.state_ = State::Paused;
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    ForSystems(this, withChildren, [behavior](ParticleSystem& p) {
        // Without the clear, remaining particles still age and move, since Simulate returns early
        // for Paused but not for Stopped.
        p.state_ = State::Stopped;
        p.emitting_ = false;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) p.particles_.clear();
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSystems(this, withChildren, [](ParticleSystem& p) { p.particles_.clear(); });
}

void ParticleSystem::OnEnable() {
    if (playOnAwake) PlayOwn();
}

void ParticleSystem::OnDisable() { Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear); }

void ParticleSystem::Update() {
    float dt = useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    Simulate(dt * simulationSpeed);
}

void ParticleSystem::Simulate(float dt) {
    if (state_ == State::Paused || dt <= 0) return;
    for (auto& p : particles_) {
        p.age += dt;
        p.position += p.velocity * dt;
    }
    // Expiry comes before emission, so particles born in this step start at age 0 and first move
    // in the next one.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (state_ != State::Playing) return;

    total_ += dt;
    if (delayLeft_ > 0) {
        delayLeft_ -= dt;
        if (delayLeft_ > 0) return;
        // The overshoot past the delay is still simulated: 0.1 s left and a 0.25 s step leave 0.15
        // s for emission.
        dt = -delayLeft_;
        delayLeft_ = 0;
    }
    // A zero or negative duration would stop time_ from advancing, and a looping system would
    // never leave the loop below.
    float len = std::max(duration, 0.0001f);
    // Walk the step loop by loop so emission and the loop count see every wrap.
    while (dt > 0 && emitting_) {
        // With a duration of 1, time_ at 0.9 and a step of 0.3, this emits for 0.1, wraps, then
        // emits for 0.2.
        float part = std::min(dt, len - time_);
        Emit(part);
        time_ += part;
        dt -= part;
        if (time_ < len) break;
        if (loop) {
            time_ = 0;
            ++loops_;
        } else {
            time_ = len;
            emitting_ = false;
        }
    }
    // A system that does not loop stays Playing after emission ends, until its last particle has
    // expired.
    if (!emitting_ && particles_.empty()) state_ = State::Stopped;
}

void ParticleSystem::Emit(float dt) {
    if (!emissionEnabled || rateOverTime <= 0) return;
    emitCarry_ += rateOverTime * dt;
    int n = static_cast<int>(std::floor(emitCarry_));
    // The fraction carries over so low rates are not lost: 10 per second over 0.25 s gives 2.5, so
    // 2 now and 3 next time.
    emitCarry_ -= static_cast<float>(n);
    const Transform* t = transform();
    Vector3 origin = t ? t->position() : Vector3();
    Vector3 up = t ? t->rotation() * Vector3(0, 1, 0) : Vector3(0, 1, 0);
    // Particles beyond maxParticles are dropped, not postponed, because the carry has already been
    // reduced by n.
    for (int i = 0; i < n && static_cast<int>(particles_.size()) < maxParticles; ++i)
        particles_.push_back({origin, up * startSpeed, 0, std::max(startLifetime, 0.0f), startSize, startColor});
}

Bounds ParticleSystem::particleBounds() const {
    const Transform* t = transform();
    if (particles_.empty()) return {t ? t->position() : Vector3(), {}};
    // Starts from a particle, since a default box would stretch the result to the world origin.
    Bounds b{particles_[0].position, {}};
    for (const auto& p : particles_) {
        Vector3 half{p.size * 0.5f, p.size * 0.5f, p.size * 0.5f};
        b.Encapsulate(p.position - half);
        b.Encapsulate(p.position + half);
    }
    return b;
}

}  // namespace quendra
