/*
 * Plays silent, generated WAV clips through the music and sound players and through a separate
 * background-sound manager, then judges the result from the play history that an audio source
 * records. The base fixture builds two bundles, packs them and creates the manager, so a test only
 * has to add a player object. The on/off switches and volumes live in the shared settings store,
 * and tests that need a saved switch write it before the player is created. Time advances only
 * through Frames, which is how the removal of blended effects is checked against clip length.
 */
#include <gtest/gtest.h>

#include "audio/music_msg.h"
#include "audio/sound_manager.h"
#include "audio/sound_msg.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/wav_format.h"
#include "engine/core/log.h"
#include "resources/resource_fixture.h"

namespace quendra::test {
namespace {

class AudioTest : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        // One second and half a second at 8 kHz.
        Bundle("Audio_ui", {{"ui_dan.wav", MakeSilentWav(1, 8000, 8000)}, {"ui_xzk.wav", MakeSilentWav(1, 8000, 4000)}});
        // Length is sample count over rate: "hit" lasts 8000 / 8000 = 1 s and "bgm" 16000 / 8000 =
        // 2 s. The blended-effect tests count frames against the one second of "hit", so changing
        // it breaks them.
        Bundle("Battle", {{"hit.wav", MakeSilentWav(1, 8000, 8000)}, {"bgm.wav", MakeSilentWav(1, 8000, 16000)}});
        Pack();
        Manager();
    }
    MusicMsg* NewMusic() {
        GameObject* go = GameObject::Create("Music");
        // The source goes on before the player so that the player can pick it up. With playOnAwake
        // off, the history holds only plays that a test asked for.
        go->AddComponent<AudioSource>()->playOnAwake = false;
        return go->AddComponent<MusicMsg>();
    }
    SoundMsg* NewSound() {
        GameObject* go = GameObject::Create("Sound");
        // These two become source1 and source2. Blended effects append further sources, so the
        // first blended one is at index 2 of GetComponents.
        go->AddComponent<AudioSource>()->playOnAwake = false;
        go->AddComponent<AudioSource>()->playOnAwake = false;
        return go->AddComponent<SoundMsg>();
    }
    // Null means nothing has played yet. The pointer refers into the source's own history, so read
    // it before the next play or ClearHistory.
    static const AudioPlayRecord* Last(AudioSource* s) { return s->history().empty() ? nullptr : &s->history().back(); }
};

TEST_F(AudioTest, FreshSettingsSwitchBothOn) {
    MusicMsg* music = NewMusic();
    SoundMsg* sound = NewSound();
    EXPECT_TRUE(Settings::HasKey("MusicOn") && Settings::HasKey("SoundOn"));
    // The stored value is inverted: 0 is on and 1 is off. The default of -1 tells a missing key
    // from a stored 0.
    EXPECT_EQ(Settings::GetInt("MusicOn", -1), 0);
    EXPECT_EQ(Settings::GetInt("SoundOn", -1), 0);
    EXPECT_EQ(MusicMsg::Instance(), music);
    EXPECT_EQ(SoundMsg::Instance(), sound);
    // The bundle was built as "Battle"; this call and the next use different case, and both must
    // find it.
    music->PlayerAudioEffect("battle", "bgm");
    sound->PlayAudioEffect("Battle", "hit");
    ASSERT_TRUE(Last(music->source.Get()) && Last(sound->source1.Get()));
    EXPECT_TRUE(Last(music->source.Get())->loop);
    EXPECT_FALSE(Last(sound->source1.Get())->loop);
}

TEST_F(AudioTest, SwitchingOffPersistsAcrossARestart) {
    NewMusic()->Active(false);
    NewSound()->Active(false);
    EXPECT_EQ(Settings::GetInt("MusicOn"), 1);
    EXPECT_EQ(Settings::GetInt("SoundOn"), 1);
    // Saving comes before closing, so the reopened file holds both switches. World and facade are
    // then dropped as well, which leaves the settings file as the only carrier of state into the
    // second half.
    ASSERT_TRUE(Settings::Save());
    Settings::Close();
    World::Shutdown();
    AppFacade::Reset();
    Settings::Open(root / "settings.json");
    Manager();
    MusicMsg* music = NewMusic();
    SoundMsg* sound = NewSound();
    EXPECT_FALSE(music->source->enabled());
    EXPECT_FALSE(sound->source1->enabled() || sound->source2->enabled());
    music->Active(true);
    EXPECT_TRUE(music->source->enabled());
    EXPECT_EQ(Settings::GetInt("MusicOn"), 0);
}

TEST_F(AudioTest, VolumesAreStoredNotReadBack) {
    Settings::SetFloat("MusicVolume", 0.1f);
    MusicMsg* music = NewMusic();
    // The stored 0.1 is not applied when the player is created, so the source keeps its volume of
    // 1. Data flows only from SetVolume to the store.
    EXPECT_EQ(music->source->volume(), 1.0f);
    music->SetVolume(0.25f);
    NewSound()->SetVolume(0.5f);
    EXPECT_EQ(Settings::GetFloat("MusicVolume"), 0.25f);
    EXPECT_EQ(Settings::GetFloat("SoundVolume"), 0.5f);
    // The second channel is checked because one SetVolume call has to reach both fixed sources.
    EXPECT_EQ(SoundMsg::Instance()->source2->volume(), 0.5f);
}

TEST_F(AudioTest, FixedChannelsCutOffBlendedEffectsOverlap) {
    SoundMsg* sound = NewSound();
    sound->PlayAudioEffect("battle", "hit");
    sound->PlayAudioEffect("audio_ui", "ui_dan");
    const auto& h = sound->source1->history();
    ASSERT_EQ(h.size(), 2u);
    EXPECT_TRUE(h[0].finished) << "the second clip cuts off the first";
    EXPECT_EQ(h[1].clipName, "ui_dan");

    // Hero effects have their own channel, source2, and so do not cut off what source1 is playing.
    sound->PlayHeroAudioEffect("battle", "hit");
    EXPECT_EQ(Last(sound->source2.Get())->clipName, "hit");

    sound->PlayBlendAudioEffect("battle", "hit");
    sound->PlayBlendAudioEffect("audio_ui", "ui_xzk");
    auto sources = sound->gameObject()->GetComponents<AudioSource>();
    // Two fixed sources plus one added for each of the two blended effects.
    ASSERT_EQ(sources.size(), 4u);
    EXPECT_TRUE(sources[2]->isPlaying() && sources[3]->isPlaying()) << "blended effects overlap";
    Frames(12, 0.05);  // 0.6 s: the half-second effect has gone
    EXPECT_EQ(sound->gameObject()->GetComponents<AudioSource>().size(), 3u);
    // Ten more frames bring the total to 22 * 0.05 = 1.1 s, past the one-second "hit", which
    // leaves the two fixed sources.
    Frames(10, 0.05);
    EXPECT_EQ(sound->gameObject()->GetComponents<AudioSource>().size(), 2u);
}

TEST_F(AudioTest, BlendedEffectWhileSoundIsOffIsSilentAndStillRemoved) {
    // Written before the player exists, so it starts switched off (1 is off).
    Settings::SetInt("SoundOn", 1);
    SoundMsg* sound = NewSound();
    LogCapture log;
    sound->PlayBlendAudioEffect("battle", "hit");
    auto sources = sound->gameObject()->GetComponents<AudioSource>();
    ASSERT_EQ(sources.size(), 3u);
    EXPECT_FALSE(sources[2]->enabled());
    EXPECT_TRUE(sources[2]->history().empty()) << "never heard";
    // 22 * 0.05 = 1.1 s, just over the length of "hit". The removal cannot wait for playback to
    // end, because this source never started.
    Frames(22, 0.05);
    EXPECT_EQ(sound->gameObject()->GetComponents<AudioSource>().size(), 2u) << "removed after the clip's length";
}

TEST_F(AudioTest, ButtonSounds) {
    SoundMsg* sound = NewSound();
    struct Case {
        EnButtonAudioType type;
        const char* clip;  // "" for none
    };
    const Case cases[] = {{EnButtonAudioType::EnButtonDian, "ui_dan"},
                          {EnButtonAudioType::EnButtonXuan, "ui_xzk"},
                          {EnButtonAudioType::EnButtonNone, ""}};
    for (const auto& c : cases) {
        // One source serves all three cases, so without this the last case would see the record
        // left by the one before it.
        sound->source1->ClearHistory();
        sound->PlayeButtonAudioEffect(c.type);
        const auto* last = Last(sound->source1.Get());
        // Tests the first character: an empty string starts with its terminator, which selects the
        // branch that expects silence.
        if (*c.clip) {
            ASSERT_TRUE(last);
            EXPECT_EQ(last->clipName, c.clip);
        } else {
            EXPECT_FALSE(last) << "an empty clip name plays nothing";
        }
    }
    EXPECT_EQ(sound->mAudioDic.at(EnButtonAudioType::EnButtonDian), "Audio/Audio_ui/ui_dan");
}

TEST_F(AudioTest, NoResourceManagerPlaysNothing) {
    // Undoes the Manager call of the base setup, so clips can no longer be looked up.
    AppFacade::Reset();
    SoundMsg* sound = NewSound();
    sound->PlayAudioEffect("battle", "hit");
    sound->PlayBlendAudioEffect("battle", "hit");
    EXPECT_TRUE(sound->source1->history().empty());
    // A blended effect without a clip must not leave an extra source behind.
    EXPECT_EQ(sound->gameObject()->GetComponents<AudioSource>().size(), 2u);
}

class SoundManagerTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        // The files must be on disk before the mount below. "bg" and "bg_main" are named so that
        // one is a prefix of the other, which a later test relies on.
        WriteFile(app / "Sound/bg_main.wav", MakeSilentWav(1, 8000, 800));
        WriteFile(app / "Sound/bg.wav", MakeSilentWav(1, 8000, 400));
        WriteFile(app / "Sound/click.wav", MakeSilentWav(1, 8000, 80));
        ASSERT_TRUE(BuiltinResources::Mount(app.str()));
        // Needs the base setup to have run, since the GameManager object is looked up by name.
        sm = GameObject::Find("GameManager")->AddComponent<SoundManager>();
        Frames(1);
    }
    TempDir app;
    SoundManager* sm = nullptr;
};

TEST_F(SoundManagerTest, SwitchesDefaultToAllowed) {
    EXPECT_TRUE(sm->CanPlayBackSound() && sm->CanPlaySoundEffect());
    // A missing key allows playing, as does 1; both 0 and 2 refuse.
    Settings::SetInt("Quendra_BackSound", 0);
    Settings::SetInt("Quendra_SoundEffect", 2);
    EXPECT_FALSE(sm->CanPlayBackSound() || sm->CanPlaySoundEffect());
    // An effect played at a position gets an object of its own, so the object count shows whether
    // it was allowed.
    const size_t objects = World::Get().objects().size();
    sm->Play(sm->LoadAudioClip("Sound/click"), {1, 2, 3});
    EXPECT_EQ(World::Get().objects().size(), objects) << "effects not allowed";
    Settings::SetInt("Quendra_SoundEffect", 1);
    sm->Play(sm->LoadAudioClip("Sound/click"), {1, 2, 3});
    EXPECT_EQ(World::Get().objects().size(), objects + 1);
}

TEST_F(SoundManagerTest, ClipsAreCachedByPath) {
    auto a = sm->LoadAudioClip("Sound/click");
    ASSERT_TRUE(a);
    EXPECT_EQ(sm->LoadAudioClip("Sound/click"), a);
    EXPECT_FALSE(sm->LoadAudioClip("Sound/none"));
    // One hit and one failed lookup leave one entry: a missing clip is not cached.
    EXPECT_EQ(sm->sounds.size(), 1u);
}

TEST_F(SoundManagerTest, BackgroundSoundStartsOnceAndStops) {
    ASSERT_TRUE(sm->audio);
    sm->PlayBacksound("Sound/bg_main", true);
    sm->PlayBacksound("Sound/bg_main", true);
    EXPECT_EQ(sm->audio->history().size(), 1u) << "already playing";
    EXPECT_TRUE(sm->audio->loop);
    // Taken as a baseline because only the increase matters: stopping must clear memory exactly
    // once.
    const int clears = memoryClears;
    sm->PlayBacksound("Sound/bg_main", false);
    EXPECT_FALSE(sm->audio->clip);
    EXPECT_FALSE(sm->audio->isPlaying());
    EXPECT_EQ(memoryClears, clears + 1);
}

TEST_F(SoundManagerTest, BackgroundSoundWhoseNameContainsThePlayingOneStillStarts) {
    sm->PlayBacksound("Sound/bg", true);
    ASSERT_TRUE(sm->audio->clip);
    // "Sound/bg_main" contains "Sound/bg", so a check for "already playing" by substring would
    // wrongly skip this start. The switch back at the end covers the opposite direction.
    sm->PlayBacksound("Sound/bg_main", true);
    ASSERT_TRUE(sm->audio->clip);
    EXPECT_EQ(sm->audio->clip, sm->LoadAudioClip("Sound/bg_main"));
    EXPECT_TRUE(sm->audio->isPlaying());
    EXPECT_EQ(sm->audio->history().size(), 2u);
    sm->PlayBacksound("Sound/bg", true);
    EXPECT_EQ(sm->audio->clip, sm->LoadAudioClip("Sound/bg")) << "a shorter name is another clip too";
}

}  // namespace
}  // namespace quendra::test
