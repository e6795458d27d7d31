/*
 * Plays movies out of a temporary package folder and checks their events, clock and final state.
 * MoviePlayer, Input and the application profile are global, so the fixture prepares the player
 * and the profile before each test and restores or resets all three after it. Play() reports
 * through a callback that appends to `events`, and Frames() moves the movie's clock forward.
 */
#include <gtest/gtest.h>

#include <vector>

#include "assets/content_fixture.h"
#include "engine/core/application.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/video/movie_player.h"
#include "engine/video/packaged_file.h"

namespace quendra::test {
namespace {

class MoviePlayerTest : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        saved = Application::profile();
        DeviceProfile p = saved;
        p.dataPath = app.str();  // a folder package: packaged content under StreamingAssets/
        p.streamingAssetsPath.clear();
        Application::SetProfile(p);
        MoviePlayer::Reset();
        WriteFile(app / "StreamingAssets/Vedio/pv.mp4", "movie bytes");
        // Gives pv.mp4 a length of 1.0 s. Gashapon.mp4 gets no such file, so it falls back to the
        // default duration.
        WriteFile(app / "StreamingAssets/Vedio/pv.mp4.json", R"({"duration": 1.0})");
        WriteFile(app / "StreamingAssets/Vedio/Gashapon.mp4", "movie bytes");
    }
    void TearDown() override {
        MoviePlayer::Reset();
        Input::Reset();
        Application::SetProfile(saved);
        ContentTest::TearDown();
    }
    MoviePlayer::Callback Recorder() {
        // Captures the fixture, so the callback must not run once the test object is gone;
        // TearDown resets the player before that. The message argument is dropped.
        return [this](MovieEvent e, const std::string&) { events.push_back(e); };
    }

    TempDir app;
    DeviceProfile saved;
    std::vector<MovieEvent> events;
};

TEST_F(MoviePlayerTest, PlaysForTheSidecarDurationThenReportsFinished) {
    ASSERT_TRUE(MoviePlayer::Play("Vedio/pv.mp4", Color::black(), FullScreenMovieControlMode::Hidden,
                                  FullScreenMovieScalingMode::AspectFit, Recorder()));
    EXPECT_EQ(events, std::vector<MovieEvent>{MovieEvent::Started});
    EXPECT_TRUE(MoviePlayer::isPlaying());
    EXPECT_EQ(MoviePlayer::duration(), 1.0);
    // Three frames give 0.75 s, short of the 1.0 s; the fourth reaches it. Quarters are exact in
    // binary, so the times can be compared for equality.
    Frames(3, 0.25);
    EXPECT_TRUE(MoviePlayer::isPlaying());
    EXPECT_EQ(MoviePlayer::time(), 0.75);
    Input::PressMouse(0);  // hidden controls: a touch does nothing
    Frames(1, 0.25);
    EXPECT_EQ(MoviePlayer::state(), MovieState::Finished);
    EXPECT_EQ(events, (std::vector<MovieEvent>{MovieEvent::Started, MovieEvent::Finished}));
    Frames(1);
    EXPECT_EQ(GameObject::Find("MoviePlayer"), nullptr) << "the player's driver is gone";
}

TEST_F(MoviePlayerTest, TouchCancelsInCancelOnInputMode) {
    ASSERT_TRUE(MoviePlayer::Play("Vedio/Gashapon.mp4", Color::black(), FullScreenMovieControlMode::CancelOnInput,
                                  FullScreenMovieScalingMode::AspectFit, Recorder()));
    EXPECT_EQ(MoviePlayer::duration(), MoviePlayer::defaultDuration()) << "no sidecar";
    Frames(2, 0.25);
    Input::PressMouse(0);
    // The touch is handled before the clock moves: this third frame cancels, and the time stays at
    // 2 * 0.25 = 0.5, not 0.75.
    Frames(1, 0.25);
    EXPECT_EQ(MoviePlayer::state(), MovieState::Cancelled);
    EXPECT_EQ(events.back(), MovieEvent::Cancelled);
    EXPECT_EQ(MoviePlayer::time(), 0.5);
}

TEST_F(MoviePlayerTest, RefusesMissingUnsafeAndOverlappingMovies) {
    LogCapture log;
    struct Case {
        const char* file;
        const char* line;
    };
    // The log isn't cleared between cases, and the line expected for the empty name is the start
    // of the two after it, so that case has to stand before them.
    const Case cases[] = {
        {"Vedio/none.mp4", "movie file not found: Vedio/none.mp4"},
        {"", "movie file name refused: "},
        {"../secret.mp4", "movie file name refused: ../secret.mp4"},
        {"/etc/passwd", "movie file name refused: /etc/passwd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Emptied for each case so that the single Error can't be left over from the one before.
        events.clear();
        EXPECT_FALSE(MoviePlayer::Play(c.file, Color::black(), FullScreenMovieControlMode::Full,
                                       FullScreenMovieScalingMode::AspectFit, Recorder()));
        EXPECT_EQ(MoviePlayer::state(), MovieState::Failed);
        EXPECT_EQ(events, std::vector<MovieEvent>{MovieEvent::Error});
        EXPECT_TRUE(log.Contains(c.line));
    }
    ASSERT_TRUE(Handheld::PlayFullScreenMovie("Vedio/pv.mp4"));
    EXPECT_FALSE(Handheld::PlayFullScreenMovie("Vedio/Gashapon.mp4"));
    EXPECT_EQ(MoviePlayer::file(), "Vedio/pv.mp4") << "the playing movie goes on";
    EXPECT_TRUE(MoviePlayer::isPlaying());
    MoviePlayer::Cancel();
    EXPECT_EQ(MoviePlayer::state(), MovieState::Cancelled);
    EXPECT_TRUE(Handheld::PlayFullScreenMovie("Vedio/Gashapon.mp4"));
    // Counts the two movies that started; the four failures and the overlapping request add
    // nothing.
    EXPECT_EQ(MoviePlayer::playCount(), 2);
}

TEST(PackagedFileTest, RelativeNamesOnly) {
    struct Case {
        const char* path;
        bool safe;
    };
    // A single dot is accepted, while a/../../b would climb above its starting folder. Steps
    // written with backslashes, drive letters and the empty name are refused too.
    const Case cases[] = {{"Vedio/pv.mp4", true}, {"a/./b", true},   {"..", false},     {"a/../../b", false},
                          {"a\\..\\b", false},    {"/abs", false},   {"C:/x", false},   {"", false}};
    for (const auto& c : cases) EXPECT_EQ(IsSafeRelativePath(c.path), c.safe) << c.path;
}

}  // namespace
}  // namespace quendra::test
