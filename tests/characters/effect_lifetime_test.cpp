/*
 * Checks how long effects live and who removes them: particle effects that measure their own
 * length, panel effects placed after delays, touch effects, and buffs that pause and restart. Each
 * test builds its objects in code or from templates, then steps frames of a chosen length and
 * looks at what is left. A Ref is used to see whether an object is gone, because a plain pointer
 * can't tell. The fixed time step and the mouse state are shared by the whole process, so the
 * fixture puts them back after each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "character_fixture.h"
#include "characters/buff_ctrl.h"
#include "characters/click_effect.h"
#include "characters/delay_play_ui_effect.h"
#include "characters/effect_delay_destroy.h"
#include "characters/effect_render_order.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/layer_mask.h"
#include "engine/core/log.h"
#include "engine/core/object_template.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/ui/ui_panel.h"

namespace quendra::test {
namespace {

// Describes one particle system in the order the case tables fill it in. With child set, the
// system goes on an object of its own below the root; otherwise it is added to the root, which may
// then carry several systems.
struct Sys {
    bool loop;
    bool emission;
    float rate, delay, duration, lifetime;
    bool child = false;
};

class EffectLifetimeTest : public CharacterTest {
protected:
    // One test raises the fixed step to 0.25 s and another leaves mouse input behind. Both are
    // reached through static calls and could reach the next test if they were not reset here.
    void TearDown() override {
        Time::SetFixedDeltaTime(0.02f);
        Input::Reset();
        CharacterTest::TearDown();
    }
    // Builds an effect whose systems are fully set up on return. EffectDelayDestroy takes its
    // measurements as soon as it is added, so add it to the result only after this call.
    static GameObject* Effect(const std::vector<Sys>& systems) {
        GameObject* root = GameObject::Create("Fx");
        for (const Sys& s : systems) {
            GameObject* go = root;
            if (s.child) {
                go = GameObject::Create("Part");
                go->transform()->SetParent(root->transform(), false);
            }
            auto* ps = go->AddComponent<ParticleSystem>();
            ps->loop = s.loop;
            ps->emissionEnabled = s.emission;
            ps->rateOverTime = s.rate;
            ps->startDelay = s.delay;
            ps->duration = s.duration;
            ps->startLifetime = s.lifetime;
        }
        return root;
    }
    // A built-in resource folder with a template per path.
    void MountTemplates(const std::vector<std::string>& paths) {
        // The template's name is the part after the last slash, so
        // "Effect/Prefab/Effect_Prefab_A/A" becomes A.json with a root named "A". A path without a
        // slash also works: npos + 1 wraps to 0 and the whole path is the name.
        for (const std::string& p : paths) {
            const std::string name = p.substr(p.rfind('/') + 1);
            // The extra braces around "Sub" make children an array with one object. That child
            // lets a test check that settings reach below the root.
            WriteFile(app / (p + ".json"), nlohmann::json{{"name", name}, {"children", {{{"name", "Sub"}}}}}.dump());
        }
        // A failed ASSERT only leaves this helper; the calling test goes on.
        ASSERT_TRUE(BuiltinResources::Mount(app.str()));
    }
    // Held by the fixture so that the folder outlasts MountTemplates and is still there while the
    // test creates objects from it.
    TempDir app;
};

// The longest system decides the length, and one looping system that emits turns the whole result
// into -1 with isLoop set. The static function and the component must agree on each case.
TEST_F(EffectLifetimeTest, LengthComesFromTheEnabledSystems) {
    struct Case {
        const char* name;
        std::vector<Sys> systems;
        bool isLoop;
        float destroyTime;
    };
    // In the first case the emitting system gives 0.5 + max(1, 2) = 2.5 and the silent one 0 + 1 =
    // 1, so 2.5 wins. In the child case the root gives 1 and the child 1 + max(4, 1) = 5.
    const Case cases[] = {
        {"emitting: delay + max(duration, lifetime); silent: delay + lifetime",
         {{false, true, 10, 0.5f, 1, 2}, {false, true, 0, 0, 1, 1}}, false, 2.5f},
        {"duration longer than the lifetime", {{false, true, 10, 0.5f, 3, 2}}, false, 3.5f},
        {"silent system ignores its duration", {{false, true, 0, 0.5f, 3, 2}}, false, 2.5f},
        {"looping, emitting", {{false, true, 0, 0, 1, 1}, {true, true, 10, 0, 1, 1}}, true, -1},
        {"looping with emission off is ignored", {{true, false, 10, 0, 1, 1}, {false, true, 0, 0, 1, 1}}, false, 1},
        {"a child's system counts", {{false, true, 0, 0, 1, 1}, {false, true, 10, 1, 4, 1, true}}, false, 5},
        {"no enabled system", {{false, false, 10, 0, 9, 9}}, false, 0},
        {"no system at all", {}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* fx = Effect(c.systems);
        const auto r = EffectDelayDestroy::ParticleSystemLength(fx->transform());
        EXPECT_EQ(r.isLoop, c.isLoop);
        EXPECT_FLOAT_EQ(r.destroyTime, c.destroyTime);
        auto* d = fx->AddComponent<EffectDelayDestroy>();
        EXPECT_EQ(d->isLoop, c.isLoop);
        EXPECT_FLOAT_EQ(d->DestroyTime(), c.destroyTime);
        World::Get().DestroyImmediate(fx);
    }
}

// The length has to be taken once the children exist; measured earlier, the effect would look like
// one without systems and get 0. A gives 0.5 + max(1, 2) = 2.5, B is silent and shorter, and C
// loops but does not emit, so it is left out.
TEST_F(EffectLifetimeTest, TemplateEffectMeasuresItsChildrenWhenCreated) {
    // The component sits above the systems it measures, as on an authored effect.
    GameObject* fx = ObjectTemplate::InstantiateText(R"({"name": "Hit",
        "components": [{"type": "EffectDelayDestroy"}],
        "children": [
          {"name": "A", "components": [{"type": "ParticleSystem", "fields":
            {"loop": false, "rateOverTime": 10, "startDelay": 0.5, "duration": 1, "startLifetime": 2}}]},
          {"name": "B", "components": [{"type": "ParticleSystem", "fields":
            {"loop": false, "rateOverTime": 0, "startLifetime": 1}}]},
          {"name": "C", "components": [{"type": "ParticleSystem", "fields": {"loop": true, "emissionEnabled": false}}]}
        ]})", "test");
    ASSERT_TRUE(fx);
    auto* d = fx->GetComponent<EffectDelayDestroy>();
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->isLoop);
    EXPECT_FLOAT_EQ(d->DestroyTime(), 2.5f);
}

// Steps of 0.25 s are exact in binary, so ten of them add up to exactly 2.5 and the step count can
// be compared without tolerance.
TEST_F(EffectLifetimeTest, DestroyedAtTheFirstFixedStepReachingItsLength) {
    Time::SetFixedDeltaTime(0.25f);
    GameObject* fx = Effect({{false, true, 10, 0.5f, 1, 2}, {false, true, 0, 0, 1, 1}});
    auto* d = fx->AddComponent<EffectDelayDestroy>();
    Ref<GameObject> ref(fx);
    int steps = 0;
    // The limit of 20 ends the loop if the effect is not destroyed, and the checks below then fail
    // instead of hanging.
    while (ref && steps < 20) {
        Frames(1, 0.25);
        ++steps;
        // The component dies with its object, so d may be read only while ref still holds.
        if (ref) {
            EXPECT_LT(d->curTime, 2.5f);
        }
    }
    EXPECT_FALSE(ref);
    EXPECT_EQ(steps, 10) << "2.5 s of 0.25 s steps";

    GameObject* looping = Effect({{true, true, 10, 0, 1, 1}});
    auto* l = looping->AddComponent<EffectDelayDestroy>();
    Ref<GameObject> loopRef(looping);
    // Ten seconds, ten times the system's duration.
    Frames(40, 0.25);
    EXPECT_TRUE(loopRef);
    EXPECT_FLOAT_EQ(l->curTime, 0) << "a looping effect does not count";
}

TEST_F(EffectLifetimeTest, DelayedPanelEffectsSpawnInTurnAndTheComponentLeaves) {
    MountTemplates({"Effect/Prefab/Effect_Prefab_A/A", "Effect/Prefab/Effect_Prefab_B/B"});
    struct Case {
        const char* name;
        std::vector<float> delays;
        std::vector<std::string> effects;
        // Effect names under the panel after each frame of 0.125 s.
        std::vector<std::vector<std::string>> children;
        // Number of the first frame after which the component itself is gone; the effects it
        // placed stay.
        int removedAfterFrame;
    };
    // With frames of 0.125 s, a delay of 0.5 s is up in frame 4, where B joins A. The component is
    // still there after frame 5 and gone after frame 6. With more names than delays, the table
    // expects no effect at all.
    const Case cases[] = {
        {"delays 0 and 0.5", {0, 0.5f}, {"A", "B"}, {{"A"}, {"A"}, {"A"}, {"A", "B"}, {"A", "B"}, {"A", "B"}}, 6},
        {"more delays than names", {0, 0, 0.25f}, {"A", "B"}, {{"A", "B"}, {"A", "B"}, {"A", "B"}}, 2},
        {"more names than delays", {0.25f}, {"A", "B"}, {{}, {}, {}}, 2},
        {"no pairs", {}, {}, {{}, {}}, 2},
        {"unknown name is skipped", {0, 0}, {"Nope", "B"}, {{"B"}, {"B"}, {"B"}}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* go = GameObject::Create("Panel");
        go->AddComponent<UIPanel>();
        auto* d = go->AddComponent<DelayPlayUIEffect>();
        // The lists are filled after the component is added but before the first frame, so it has
        // to read them while frames run.
        d->Delay = c.delays;
        d->Effect = c.effects;
        Ref<DelayPlayUIEffect> ref(d);
        // Created anew for each case, so the message count below starts from zero.
        LogCapture log;
        for (size_t f = 0; f < c.children.size(); ++f) {
            SCOPED_TRACE("frame " + std::to_string(f + 1));
            Frames(1, 0.125);
            std::vector<std::string> names;
            for (int i = 0; i < go->transform()->childCount(); ++i)
                names.push_back(go->transform()->GetChild(i)->gameObject()->name());
            EXPECT_EQ(names, c.children[f]);
            // f counts from 0, so f + 1 is the frame just run. With removedAfterFrame 6 the
            // component must exist after frames 1 to 5 and be gone after 6.
            EXPECT_EQ(static_cast<bool>(ref), static_cast<int>(f) + 1 < c.removedAfterFrame);
        }
        for (int i = 0; i < go->transform()->childCount(); ++i) {
            auto* order = go->transform()->GetChild(i)->gameObject()->GetComponent<EffectRenderOrder>();
            ASSERT_TRUE(order);
            EXPECT_EQ(order->Parent.Get(), go->GetComponent<UIPanel>());
        }
        // One message over all frames of the case shows that a name that can't be found is not
        // tried again.
        EXPECT_EQ(log.Count("template not found: Effect/Prefab/Effect_Prefab_Nope/Nope"),
                  std::string(c.name) == "unknown name is skipped" ? 1u : 0u);
        World::Get().DestroyImmediate(go);
    }
}

// With a panel, the cases above keep the component past the first frame even when there is nothing
// to place; without one it is gone after a single frame.
TEST_F(EffectLifetimeTest, DelayedPanelEffectsWithoutAPanelLeaveAtOnce) {
    GameObject* go = GameObject::Create("NoPanel");
    auto* d = go->AddComponent<DelayPlayUIEffect>();
    d->Delay = {0};
    d->Effect = {"A"};
    Ref<DelayPlayUIEffect> ref(d);
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(go->transform()->childCount(), 0);
}

// The template is mounted and the tagged camera object is complete before init runs, since init
// fills the static references from them.
TEST_F(EffectLifetimeTest, TouchesGiveEffectsThatLastTwoSeconds) {
    MountTemplates({ClickEffect::kTemplatePath});
    GameObject* holder = GameObject::Create("EffectCamera");
    holder->SetTag("EffectCamera");
    holder->AddComponent<Camera>();
    auto* click = holder->AddComponent<ClickEffect>();
    ClickEffect::init();
    ASSERT_EQ(ClickEffect::ClickEffectScript.Get(), click);
    ASSERT_TRUE(ClickEffect::GuiCamera);
    ASSERT_TRUE(ClickEffect::EffectObject);
    // A second object with the same tag gives the repeated init something else to find.
    GameObject::Create("Other")->SetTag("EffectCamera");
    ClickEffect::init();
    EXPECT_EQ(ClickEffect::ClickEffectScript.Get(), click) << "a second init changes nothing";

    // Press and release both come before the next frame, so a touch that is already over must
    // still be noticed.
    auto touch = [] {
        Input::PressMouse(0);
        Input::ReleaseMouse(0);
    };
    // Frames of 0.25 s: touches in frames 1 and 5 (1 s apart); each effect is gone 2 s (8 frames)
    // after the frame of its touch.
    const std::vector<int> expected = {1, 1, 1, 1, 2, 2, 2, 1, 1, 1, 1, 0, 0};
    // The first effect is counted after frames 1 to 7 and gone after frame 8; the second is
    // counted after 5 to 11 and gone after 12. They overlap in frames 5 to 7, hence the 2s.
    for (size_t f = 0; f < expected.size(); ++f) {
        SCOPED_TRACE("frame " + std::to_string(f + 1));
        if (f == 0 || f == 4) touch();
        Frames(1, 0.25);
        EXPECT_EQ(holder->transform()->childCount(), expected[f]);
        // The component's own list must shrink together with the children, so no entries of
        // finished effects pile up.
        EXPECT_EQ(click->m_AllEffectObjects.size(), static_cast<size_t>(expected[f]));
    }
    // Moves the camera and the pointer away from the origin, so an effect left at its default
    // position would not pass.
    holder->transform()->SetPosition({5, 0, 0});
    Input::SetMousePosition({100, 40, 0});
    touch();
    Frames(1, 0.25);
    ASSERT_EQ(holder->transform()->childCount(), 1);
    GameObject* fx = holder->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(fx->name(), "dianjitexiao");
    const int layer = LayerMask::NameToLayer("ClickEffectLayer");
    EXPECT_EQ(fx->layer(), layer);
    EXPECT_EQ(fx->transform()->GetChild(0)->gameObject()->layer(), layer);
    // The angle is expected as it was set, -30, and not as the equal 330.
    EXPECT_FLOAT_EQ(fx->transform()->localEulerAngles().x, -30);
    const Vector3 world = ClickEffect::GuiCamera->ScreenToWorldPoint({100, 40, 0});
    EXPECT_NEAR(fx->transform()->position().x, world.x, 1e-4);
    EXPECT_NEAR(fx->transform()->position().y, world.y, 1e-4);
}

// The references are static, so whatever another test in the same process put there must read as
// empty by now.
TEST_F(EffectLifetimeTest, ClickEffectInitWithoutTheCameraDoesNothing) {
    ClickEffect::init();
    EXPECT_FALSE(ClickEffect::ClickEffectScript);
    EXPECT_FALSE(ClickEffect::EffectObject);
}

// BuffCtrl finds its particle system when it is added, on its own object or on the first child.
// Play goes on from the paused time, while RePlay returns to 0 even from a pause.
TEST_F(EffectLifetimeTest, BuffRestartsFromTheBeginning) {
    struct Case {
        const char* name;
        bool onChild;
    };
    for (const Case c : {Case{"own system", false}, Case{"first child's system", true}}) {
        SCOPED_TRACE(c.name);
        GameObject* fx = Effect({{true, true, 10, 0, 5, 5, c.onChild}});
        auto* buff = fx->AddComponent<BuffCtrl>();
        ParticleSystem* ps = buff->mPs.Get();
        ASSERT_TRUE(ps);
        // About one second of playing, well inside the duration of 5 s, so the time has not
        // wrapped round when it is compared with 0.5.
        Frames(10, 0.1);
        buff->Pause();
        EXPECT_TRUE(ps->isPaused());
        Frames(2, 0.1);
        EXPECT_GT(ps->time(), 0.5f);
        buff->Play();
        EXPECT_TRUE(ps->isPlaying());
        EXPECT_GT(ps->time(), 0.5f) << "Play resumes";
        buff->Pause();
        buff->RePlay();
        EXPECT_TRUE(ps->isPlaying());
        EXPECT_FLOAT_EQ(ps->time(), 0);
        Ref<GameObject> ref(fx);
        Frames(1);
        buff->Clear();
        Frames(1);
        EXPECT_FALSE(ref);
    }
}

}  // namespace
}  // namespace quendra::test
