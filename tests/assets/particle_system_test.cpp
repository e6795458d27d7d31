/*
 * Steps particle systems with Simulate() or through frames and checks emission, lifetime, pausing,
 * looping and bounds. The counts follow one pattern: a step of t seconds adds rate * t particles
 * at its end with age 0, and they die once their age reaches the lifetime. Make() restarts its
 * system after setting the values, so the timelines begin at 0.
 */
#include <gtest/gtest.h>

#include "assets/content_fixture.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/particle_system.h"
#include "engine/render/particle_system_renderer.h"

namespace quendra::test {
namespace {

class ParticleSystemTest : public ContentTest {
protected:
    ParticleSystem* Make(bool loop, float duration, float delay, float lifetime, float rate) {
        GameObject* go = GameObject::Create("fx");
        auto* ps = go->AddComponent<ParticleSystem>();  // plays on awake
        ps->loop = loop;
        ps->duration = duration;
        ps->startDelay = delay;
        ps->startLifetime = lifetime;
        ps->rateOverTime = rate;
        // The component began to play with its default values when it was added. Clearing and
        // playing again runs the values set above from the start; false leaves children alone.
        ps->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
        ps->Play(false);
        return ps;
    }
    // Frames of 0.1 s (exact in the fixed step of the test clock).
    void Seconds(double s) { Frames(static_cast<int>(s * 10 + 0.5), 0.1); }
};

TEST_F(ParticleSystemTest, OneShotPlaysDelayPlusDurationThenUntilItsLastParticleDies) {
    // Rate 10, delay 0.5, duration 1, lifetime 2: emits from 0.5 s to 1.5 s; the last particle dies at 3.5 s.
    ParticleSystem* ps = Make(false, 1, 0.5f, 2, 10);
    EXPECT_TRUE(ps->isPlaying());
    ps->Simulate(0.25f);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_FALSE(ps->isEmitting()) << "inside the start delay";
    ps->Simulate(0.25f);
    EXPECT_TRUE(ps->isEmitting());
    // The delay ends exactly here: emission is on, but no emitting time has passed yet, so no
    // particle exists.
    EXPECT_EQ(ps->particleCount(), 0);
    ps->Simulate(0.5f);
    // time() leaves out the 0.5 s delay, while totalTime() at the end includes it: 0.5 + 1 + 2 =
    // 3.5.
    EXPECT_EQ(ps->time(), 0.5f);
    EXPECT_EQ(ps->particleCount(), 5);
    ps->Simulate(0.5f);
    EXPECT_FALSE(ps->isEmitting()) << "past its duration";
    EXPECT_TRUE(ps->isPlaying()) << "until its particles are gone";
    EXPECT_EQ(ps->particleCount(), 10);
    ps->Simulate(1.0f);
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->particleCount(), 5) << "the first five lived their 2 s";
    EXPECT_TRUE(ps->isPlaying());
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());
    EXPECT_EQ(ps->totalTime(), 3.5f);
}

TEST_F(ParticleSystemTest, LoopingWrapsAndCountsLoops) {
    ParticleSystem* ps = Make(true, 1, 0, 0.5f, 4);
    // Ten steps make 2.5 s: two full loops of 1 s, then 0.5 s into the third.
    for (int i = 0; i < 10; ++i) ps->Simulate(0.25f);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->loopCount(), 2);
    EXPECT_EQ(ps->time(), 0.5f);
    EXPECT_EQ(ps->particleCount(), 2) << "one particle per 0.25 s, each living 0.5 s";
}

TEST_F(ParticleSystemTest, PauseFreezesPlayResumesStopRestarts) {
    ParticleSystem* ps = Make(true, 2, 0, 5, 10);
    ps->Simulate(0.5f);
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->particleCount(), 10);
    ps->Pause();
    EXPECT_TRUE(ps->isPaused());
    EXPECT_FALSE(ps->isPlaying());
    ps->Simulate(1);
    EXPECT_EQ(ps->particleCount(), 10);
    EXPECT_EQ(ps->time(), 1.0f);
    ps->Play();
    ps->Simulate(0.5f);
    EXPECT_EQ(ps->time(), 1.5f) << "resumed where it was";

    ps->Stop();  // stop emitting: the particles live on
    EXPECT_TRUE(ps->isStopped());
    EXPECT_TRUE(ps->IsAlive());
    ps->Simulate(0.5f);
    // 10 from the first second and 5 from the half second after resuming. Continued emission would
    // have made it 20, and with a lifetime of 5 s none has died.
    EXPECT_EQ(ps->particleCount(), 15);
    ps->Play();
    EXPECT_EQ(ps->time(), 0) << "play after stop starts again";
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleSystemTest, FramesAdvanceTimeAndChildrenFollowTheirParent) {
    ParticleSystem* parent = Make(true, 5, 0, 1, 10);
    parent->emissionEnabled = false;
    GameObject* child = GameObject::Create("child");
    child->transform()->SetParent(parent->transform(), false);
    // Keeps its default settings, which give 5 particles in the 0.5 s that follow.
    auto* sub = child->AddComponent<ParticleSystem>();
    Frames(2, 0.25);
    EXPECT_EQ(parent->totalTime(), 0.5f) << "each frame advances by its delta";
    EXPECT_EQ(parent->particleCount(), 0) << "emission disabled";
    EXPECT_EQ(sub->particleCount(), 5);
    Time::SetTimeScale(0.5f);
    Frames(2, 0.25);
    // The scale is global, so it goes back to 1 straight after the frames. Two frames of 0.25 s at
    // half speed added 0.25 s.
    Time::SetTimeScale(1);
    EXPECT_EQ(parent->totalTime(), 0.75f) << "scaled time";
    parent->Pause();  // with children by default
    EXPECT_TRUE(sub->isPaused());
    // Had this stop reached the child, it would be stopped and no longer paused.
    parent->Stop(false);
    EXPECT_TRUE(sub->isPaused()) << "not with children when told so";
}

TEST_F(ParticleSystemTest, ParticlesMoveUpFromTheEmitterAndBoundTheRenderer) {
    ParticleSystem* ps = Make(true, 5, 0, 5, 10);
    ps->startSpeed = 2;
    ps->startSize = 0.5f;
    ps->transform()->SetPosition({3, 0, 0});
    auto* r = ps->gameObject()->AddComponent<ParticleSystemRenderer>();
    EXPECT_EQ(r->bounds().size, Vector3()) << "no particles, no extent";
    ps->Simulate(0.5f);
    ps->Simulate(0.5f);
    Bounds b = r->bounds();
    // The first batch has moved up for one step, 2 * 0.5 = 1, and the second is still at the
    // emitter, so the centers run from y 0 to 1 at x 3. Half the size, 0.25, is added on each
    // side.
    EXPECT_EQ(b.min(), Vector3(2.75f, -0.25f, -0.25f));
    EXPECT_EQ(b.max(), Vector3(3.25f, 1.25f, 0.25f));
}

}  // namespace
}  // namespace quendra::test
