// Movie playback over frames.
#include "engine/video/movie_player.h"

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/video/packaged_file.h"

namespace quendra {
namespace {

// Steps the player once per frame while a movie plays.
class MoviePlaybackDriver : public Component {
    QUENDRA_COMPONENT(MoviePlaybackDriver)
public:
    void Update() override { MoviePlayer::Step(); }
};

// The one state shared by all MoviePlayer functions; a second movie cannot run beside the first.
struct PlayerState {
    MovieState state = MovieState::Idle;
    std::string file;
    double time = 0;
    double duration = 0;
    std::string error;
    FullScreenMovieControlMode control = FullScreenMovieControlMode::Full;
    FullScreenMovieScalingMode scaling = FullScreenMovieScalingMode::AspectFit;
    Color background = Color::black();
    MoviePlayer::Callback callback;
    int64_t startFrame = 0;
    int plays = 0;
    double defaultDuration = 3.0;
    // Tests false once the object is destroyed, which is how state() notices that the world went
    // away.
    Ref<GameObject> driver;
};

PlayerState& S() {
    static PlayerState s;
    return s;
}

// A missing sidecar falls back silently; one that is unusable also logs a warning. {"duration":
// 12.5} gives 12.5 and 0 is accepted, while -1 or a string gives the fallback.
double SidecarDuration(const std::string& file, double fallback) {
    auto text = ReadPackagedFile(file + ".json");
    if (!text) return fallback;
    // With exceptions off, malformed JSON comes back as a discarded value, which fails the
    // is_object test below.
    auto j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_object() && j.contains("duration") && j["duration"].is_number() && j["duration"].get<double>() >= 0)
        return j["duration"].get<double>();
    Log::Warning("movie sidecar " + file + ".json has no duration; using " + std::to_string(fallback) + " s");
    return fallback;
}

// Common ending for finished and cancelled movies. The state changes and the driver is dropped
// before the callback runs, so the callback already sees the player as no longer playing and may
// call Play again.
void End(MovieState how) {
    auto& s = S();
    s.state = how;
    if (GameObject* go = s.driver.Get()) World::Get().Destroy(go);
    s.driver = nullptr;
    // Taken out and cleared before the call, because a Play inside the callback stores a new
    // callback in the same field.
    auto cb = std::move(s.callback);
    s.callback = nullptr;
    if (cb) cb(how == MovieState::Finished ? MovieEvent::Finished : MovieEvent::Cancelled, s.file);
}

// Counts only a press that begins in this frame; a finger or button held from earlier does not
// count.
bool TouchedThisFrame() {
    if (Input::GetMouseButtonDown(0)) return true;
    for (int i = 0; i < Input::touchCount(); ++i)
        if (Input::GetTouch(i).phase == TouchPhase::Began) return true;
    return false;
}

}  // namespace

bool MoviePlayer::Play(const std::string& file, Color background, FullScreenMovieControlMode control,
                       FullScreenMovieScalingMode scaling, Callback callback) {
    auto& s = S();
    state();  // forgets a movie whose world was torn down
    // Reports a refusal to the caller's own callback. If another movie is playing, its state and
    // file stay as they are and only the error text changes.
    auto fail = [&](std::string why) {
        Log::Warning(why);
        if (s.state != MovieState::Playing) {
            s.state = MovieState::Failed;
            s.file = file;
        }
        s.error = std::move(why);
        if (callback) callback(MovieEvent::Error, file);
        return false;
    };
    if (s.state == MovieState::Playing) return fail("a movie is already playing: " + s.file);
    if (!IsSafeRelativePath(file)) return fail("movie file name refused: " + file);
    if (!PackagedFileExists(file)) return fail("movie file not found: " + file);
    s.state = MovieState::Playing;
    s.file = file;
    s.time = 0;
    s.duration = SidecarDuration(file, s.defaultDuration);
    s.error.clear();
    s.control = control;
    s.scaling = scaling;
    s.background = background;
    // The parameter is moved from here on, so the Started call below goes through the stored copy.
    s.callback = std::move(callback);
    s.startFrame = Time::frameCount();
    ++s.plays;
    GameObject* go = GameObject::Create("MoviePlayer");
    // Keeps the driver, and with it the playback, alive across scene loads.
    World::Get().DontDestroyOnLoad(go);
    go->AddComponent<MoviePlaybackDriver>();
    // Must be set before Started is reported: with the state at Playing and no driver, a state()
    // call in the callback would reset the player to Idle.
    s.driver = go;
    if (s.callback) s.callback(MovieEvent::Started, file);
    return true;
}

// The guard makes a driver tick that arrives after the movie has ended harmless.
void MoviePlayer::Step() {
    auto& s = S();
    if (s.state != MovieState::Playing) return;
    // The strict comparison keeps the press that launched the movie from cancelling it: started on
    // frame 100, input counts from frame 101.
    if (s.control == FullScreenMovieControlMode::CancelOnInput && Time::frameCount() > s.startFrame && TouchedThisFrame()) {
        End(MovieState::Cancelled);
        return;
    }
    // Unscaled time keeps the movie running while the game's time scale is 0.
    s.time += Time::unscaledDeltaTime();
    if (s.time >= s.duration) {
        // Clamped before End so the callback reads a time equal to the duration: 2.99 + 0.02 is
        // reported as 3, not 3.01.
        s.time = s.duration;
        End(MovieState::Finished);
    }
}

void MoviePlayer::Cancel() {
    if (S().state == MovieState::Playing) End(MovieState::Cancelled);
}

// Reading can change the state: a movie whose driver is gone becomes Idle here, without its
// callback being called.
MovieState MoviePlayer::state() {
    auto& s = S();
    if (s.state == MovieState::Playing && !s.driver) s.state = MovieState::Idle;  // the world was torn down
    return s.state;
}
const std::string& MoviePlayer::file() { return S().file; }
double MoviePlayer::time() { return S().time; }
double MoviePlayer::duration() { return S().duration; }
const std::string& MoviePlayer::lastError() { return S().error; }
FullScreenMovieControlMode MoviePlayer::controlMode() { return S().control; }
FullScreenMovieScalingMode MoviePlayer::scalingMode() { return S().scaling; }
Color MoviePlayer::backgroundColor() { return S().background; }
int MoviePlayer::playCount() { return S().plays; }
double MoviePlayer::defaultDuration() { return S().defaultDuration; }
// Negative and NaN values both become 0, and a movie of length 0 finishes on its first Step.
void MoviePlayer::SetDefaultDuration(double seconds) { S().defaultDuration = seconds >= 0 ? seconds : 0; }

// Drops a playing movie without calling its callback; the play count and default duration return
// to their initial values too.
void MoviePlayer::Reset() {
    auto& s = S();
    if (GameObject* go = s.driver.Get()) World::Get().Destroy(go);
    s = PlayerState();
}

}  // namespace quendra
