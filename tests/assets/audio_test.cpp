/*
 * Checks the WAVE parser on silent files whose header bytes are changed by hand, and then the
 * playback clock of AudioSource. No sound is measured: the tests step frames of 0.25 s and read
 * the position, the playing state and the play history. History entries are made by Play and
 * PlayOneShot and filled in as frames pass, so each test starts a sound, steps frames and only
 * then looks at the entry.
 */
#include <gtest/gtest.h>

#include "assets/content_fixture.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/wav_format.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace quendra::test {
namespace {

// Overwrites four bytes in place, lowest byte first as WAVE files store numbers; the string must
// already reach past at + 3. For example, 0x7FFFFFFF becomes FF FF FF 7F.
void Put32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

TEST(WavTest, HeadersGiveFormatAndLength) {
    std::string mono = MakeSilentWav(1, 8000, 4000);
    std::string stereo = MakeSilentWav(2, 44100, 22050);
    // A recorder that never closed its file: the data size claims more than there is.
    std::string open = MakeSilentWav(1, 8000, 8000);
    // Offset 40 holds the size of the data chunk in the plain 44-byte header. The reader has to
    // cut the claim down to the bytes present, which leaves the 8000 real frames.
    Put32(open, 40, 0xFFFFFFFFu);
    // An odd-sized chunk before "data" (padded to even) must be skipped correctly.
    std::string withList = MakeSilentWav(1, 1000, 500);
    // Offset 36 is where "data" begins. The insert is the tag, a size of 3, "abc" and one pad
    // byte, 12 bytes together. The length is given because the literal contains zero bytes. A
    // reader that skipped only 3 bytes would look for the next tag one byte early.
    withList.insert(36, std::string("LIST\x03\0\0\0abc\0", 12));
    struct Case {
        const char* name;
        const std::string* bytes;
        int channels, frequency;
        int64_t frames;
        float seconds;
    };
    const Case cases[] = {
        {"mono", &mono, 1, 8000, 4000, 0.5f},
        {"stereo", &stereo, 2, 44100, 22050, 0.5f},
        {"data size past the end", &open, 1, 8000, 8000, 1.0f},
        {"odd chunk before data", &withList, 1, 1000, 500, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto clip = AudioClip::FromWav("c", *c.bytes);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->frequency(), c.frequency);
        EXPECT_EQ(clip->samples(), c.frames);
        EXPECT_FLOAT_EQ(clip->length(), c.seconds);
        // Samples are 16 bits wide, two bytes for each channel: the stereo case has 22050 * 2 * 2
        // = 88200 bytes.
        EXPECT_EQ(clip->pcm().size(), static_cast<size_t>(c.frames) * c.channels * 2);
    }
}

TEST(WavTest, UnplayableFilesAreRefused) {
    std::string noChannels = MakeSilentWav(1, 8000, 10);
    // Offset 22 is the low byte of the channel count; the high byte is already zero, so the count
    // becomes 0.
    noChannels[22] = 0;
    std::string compressed = MakeSilentWav(1, 8000, 10);
    compressed[20] = 2;  // ADPCM
    std::string badBlock = MakeSilentWav(2, 8000, 10);
    // Offset 32 is the size of one frame. Two channels of 16 bits need 4 bytes, so 3 contradicts
    // the other fields.
    badBlock[32] = 3;
    std::string hugeFmt = MakeSilentWav(1, 8000, 10);
    // Offset 16 is the size of the format chunk, which now claims to run far past the end of the
    // file.
    Put32(hugeFmt, 16, 0x7FFFFFFF);
    // The second entry has a data chunk but no format chunk before it. Its length of 20 is given
    // because the literal contains zero bytes.
    for (const std::string& bytes : {std::string("RIFF"), std::string("RIFF\0\0\0\0WAVEdata\0\0\0\0", 20), noChannels,
                                     compressed, badBlock, hugeFmt}) {
        std::string error;
        EXPECT_FALSE(ParseWav(bytes, &error));
        EXPECT_FALSE(error.empty());
    }
}

class AudioSourceTest : public ContentTest {
protected:
    AudioSource* Source() {
        auto* s = GameObject::Create("audio")->AddComponent<AudioSource>();
        Frames(1, 0.25);  // started
        return s;
    }
};

TEST_F(AudioSourceTest, TimeAdvancesWithFramesAndStopsAtTheEnd) {
    auto* s = Source();
    s->clip = AudioClip::Create("bgm", 1000, 1, 1000);  // 1 s
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    Frames(2, 0.25);
    // Steps of 0.25 are exact in binary, so the positions can be compared with plain equality.
    EXPECT_EQ(s->time(), 0.5f);
    Time::SetTimeScale(0);
    Frames(1, 0.25);
    Time::SetTimeScale(1);
    EXPECT_EQ(s->time(), 0.75f) << "sound keeps real time when the game is paused by time scale";
    // The position goes from 0.75 past the end at 1.0. It then returns to 0, and the history
    // counts only the clip's own second.
    Frames(2, 0.25);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->time(), 0);
    ASSERT_EQ(s->history().size(), 1u);
    EXPECT_TRUE(s->history()[0].finished);
    EXPECT_EQ(s->history()[0].playedSeconds, 1.0f) << "it played to the clip's end, not the frame's";
}

TEST_F(AudioSourceTest, LoopingWrapsAndPauseHolds) {
    auto* s = Source();
    s->clip = AudioClip::Create("bgm", 500, 1, 1000);  // 0.5 s
    s->loop = true;
    s->Play();
    Frames(3, 0.25);
    EXPECT_TRUE(s->isPlaying());
    // Three frames make 0.75 s, and one round of the 0.5 s clip taken off leaves 0.25.
    EXPECT_EQ(s->time(), 0.25f);
    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    Frames(2, 0.25);
    EXPECT_EQ(s->time(), 0.25f);
    s->UnPause();
    Frames(1, 0.25);
    // One more frame reaches 0.5, the clip's end, which wraps to 0. The history adds up the rounds
    // instead: 0.75 s before the pause and 0.25 s after it make 1.0, with the paused frames left
    // out.
    EXPECT_EQ(s->time(), 0.0f);
    EXPECT_EQ(s->history().back().playedSeconds, 1.0f);
    EXPECT_FALSE(s->history().back().finished);
}

TEST_F(AudioSourceTest, PlayReplacesOneShotsOverlapAndEveryPlayIsRecorded) {
    auto* s = Source();
    auto a = AudioClip::Create("a", 1000, 1, 1000);
    auto b = AudioClip::Create("b", 1000, 1, 1000);
    auto shot = AudioClip::Create("shot", 250, 1, 1000);
    s->SetVolume(0.5f);
    s->clip = a;
    s->Play();
    Frames(1, 0.25);
    s->clip = b;
    s->Play();  // cuts `a` off
    s->PlayOneShot(shot, 0.5f);
    s->PlayOneShot(shot);
    Frames(1, 0.25);
    const auto& h = s->history();
    ASSERT_EQ(h.size(), 4u);
    EXPECT_EQ(h[0].clipName, "a");
    // Finished means that the play is over, not that the clip reached its end: "a" was cut off
    // after 0.25 s.
    EXPECT_TRUE(h[0].finished);
    EXPECT_EQ(h[0].playedSeconds, 0.25f);
    EXPECT_EQ(h[1].clipName, "b");
    EXPECT_FALSE(h[1].finished);
    EXPECT_TRUE(h[2].oneShot);
    // A one-shot's volume is its own scale times the source's: 0.5 * 0.5 = 0.25 here, and 0.5 for
    // the next one, which uses the default scale.
    EXPECT_FLOAT_EQ(h[2].volume, 0.25f);
    EXPECT_FLOAT_EQ(h[3].volume, 0.5f);
    EXPECT_TRUE(h[2].finished && h[3].finished) << "both one-shots played their 0.25 s together";
    EXPECT_EQ(h[3].playedSeconds, 0.25f);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->history()[1].finished);
}

TEST_F(AudioSourceTest, DisabledSourceIsNotHeard) {
    auto* s = Source();
    s->clip = AudioClip::Create("a", 1000, 1, 1000);
    s->SetEnabled(false);
    LogCapture log;
    s->Play();
    s->PlayOneShot(s->clip);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->history().empty());
    // Each refused call logs one line, and neither adds a history entry.
    EXPECT_EQ(log.Count("Can not play a disabled audio source"), 2u);
    s->SetEnabled(true);
    s->mute = true;
    s->Play();
    // Mute differs from disabled: the play goes ahead and is recorded, but marked as not audible.
    EXPECT_FALSE(s->history().back().audible);
    s->SetEnabled(false);
    EXPECT_FALSE(s->isPlaying()) << "disabling stops it";
}

TEST_F(AudioSourceTest, ClipAtPointPlaysOnceAndGoesAway) {
    auto clip = AudioClip::Create("hit", 500, 1, 1000);
    AudioSource* s = AudioSource::PlayClipAtPoint(clip, {1, 2, 3}, 0.75f);
    ASSERT_TRUE(s);
    // The source goes away together with its object, so the end of the test checks this Ref and no
    // longer touches s.
    Ref<GameObject> go(s->gameObject());
    EXPECT_EQ(go->transform()->position(), Vector3(1, 2, 3));
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->volume(), 0.75f);
    // Three frames make 0.75 s, which is past the clip's 0.5 s.
    Frames(3, 0.25);
    EXPECT_FALSE(go) << "destroyed after the clip's length";
}

}  // namespace
}  // namespace quendra::test
