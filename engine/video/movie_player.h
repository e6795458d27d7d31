// The full-screen movie player as a data model. Play checks that the file is in the packaged content
// (or the built-in resources), then plays it over the following frames for its duration: taken from
// a sidecar "<file>.json" ({"duration": seconds}) beside it, else MoviePlayer::defaultDuration()
// (3 s). With CancelOnInput a touch or click (after the frame that started it) ends it early;
// Hidden ignores input; Full and Minimal end early through Cancel() (their skip control).
//
// The device's player blocks its caller until the movie ends; here Play returns at once (true when
// the file was accepted) and the end is reported through the callback and the polled state, so a
// routine waits with WaitUntil{[] { return !MoviePlayer::isPlaying(); }}.
#pragma once

#include <functional>
#include <string>

#include "engine/core/math.h"

namespace quendra {

enum class FullScreenMovieControlMode { Full = 0, Minimal = 1, CancelOnInput = 2, Hidden = 3 };
enum class FullScreenMovieScalingMode { None = 0, AspectFit = 1, AspectFill = 2, Fill = 3 };
enum class MovieState { Idle, Playing, Finished, Cancelled, Failed };
enum class MovieEvent { Started, Finished, Cancelled, Error };

class MoviePlayer {
public:
    using Callback = std::function<void(MovieEvent event, const std::string& file)>;

    // False (state Failed, callback Error, a warning logged) for a missing or unsafe file name, or
    // while another movie plays. Started is reported before Play returns.
    [[nodiscard]] static bool Play(const std::string& file, Color background = Color::black(),
                                   FullScreenMovieControlMode control = FullScreenMovieControlMode::Full,
                                   FullScreenMovieScalingMode scaling = FullScreenMovieScalingMode::AspectFit,
                                   Callback callback = {});
    // Ends the playing movie now (state Cancelled).
    static void Cancel();

    static MovieState state();
    static bool isPlaying() { return state() == MovieState::Playing; }
    static const std::string& file();
    static double time();
    static double duration();
    static const std::string& lastError();
    static FullScreenMovieControlMode controlMode();
    static FullScreenMovieScalingMode scalingMode();
    static Color backgroundColor();
    static int playCount();  // movies accepted since the last Reset

    static double defaultDuration();
    static void SetDefaultDuration(double seconds);
    static void Reset();

    // One frame of playback (the player's driver object calls it).
    static void Step();
};

// The engine's entry point for hand-held devices.
class Handheld {
public:
    [[nodiscard]] static bool PlayFullScreenMovie(const std::string& path, Color background = Color::black(),
                                                  FullScreenMovieControlMode control = FullScreenMovieControlMode::Full,
                                                  FullScreenMovieScalingMode scaling = FullScreenMovieScalingMode::AspectFit) {
        return MoviePlayer::Play(path, background, control, scaling);
    }
};

}  // namespace quendra
