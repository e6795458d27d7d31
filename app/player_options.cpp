// Player command line.
#include "app/player_options.h"

#include <cstdlib>

#include "engine/core/host_bridge.h"
#include "engine/core/log.h"

namespace quendra {

// main prints this on standard output for help and on standard error after a parse error. It is a
// string literal, so the caller must not free it. The option names and exit statuses are written
// out by hand: a change to ParsePlayerOptions or to the constants in player.h has to be repeated
// here.
const char* PlayerUsage() {
    return R"(usage: quendra run --app <package .apk or folder> --data <persistent folder> [options]
       quendra script FILE.lua [--app ...] [--data ...] [--host ...] [--frames N] [--timeout S] [--dt S] [--log FILE]
                      [--message FRAME:Method[:arg] ...]
       quendra --help | -h

run     boots a package as a device would: start-up sequence, install or update, the game scripts.
script  runs a Lua file against the shell's managers (Lua state, resources, network) while frames go by.

options:
  --app PATH            the application package (.apk ZIP or folder with assets/ and builtin/)
  --data DIR            the persistent data folder (created when missing)
  --host FILE           the host profile (JSON): update addresses, platform, channel, app version
  --log FILE            also write the log to FILE
  --frames N            stop after N frames
  --timeout S           stop after S seconds of real time
  --fast                frames back to back with a virtual frame time; while only the network or a
                        worker is awaited, frames wait for it in real time instead of spinning; an
                        open game connection alone makes them pause 1 ms apart
  --dt S                every frame lasts S seconds of game time
  --auto-retry N        retry a failed update N times without asking
  --quit-on-failure     quit when an update fails with no retry left
  --message FRAME:Method[:arg]
                        deliver a host message to the SDK bridge's object "andriodObj" at a frame
                        (repeatable): LoginBack:{account JSON}, PaySuccess:text, ChangeAccount, ...
  --size WxH            the screen's size in pixels (default: the host profile's device screen)
  --screenshot FRAME:FILE.png
                        write the picture of frame FRAME (counted from 0, as --message counts)
                        as PNG (repeatable); needs no display
  --screenshot-on-log TEXT:FILE.png
                        write the picture of the frame after the first one in which a log line
                        containing TEXT was written (repeatable; TEXT ends at the last ':')
  --screenshot-at-end FILE.png
                        write the picture of the last frame as PNG when the run ends
  --window              show the frames in a desktop window (needs a display); mouse and touch
                        reach the interface; closing the window quits
  -h, --help            this text

exit status of run:
  0  the game scripts started ("Game"."OnInitOK" reached)
  2  bad arguments, an unreadable package or host profile, or no scene "main"
  3  the install or update failed and the run gave up before the scripts started
  4  the frame or time budget (--frames, --timeout) ran out before the scripts started
  5  the application quit before its scripts started, without a failure
  6  the game scripts started, but a screenshot could not be taken or written
exit status of script:
  0  the script finished (or called Application.Quit)
  1  the script raised an error (the traceback is on standard error) or the Lua state did not start
  2  bad arguments or an unreadable script
  4  the frame or time budget ran out before the script finished
)";
}

namespace {
// Accepts a string only when strtol reads it to the end: "12" passes, while "12a" stops at the 'a'
// and fails. Refusing negative numbers keeps -1 free to mean "no limit" in PlayerOptions::frames.
// `out` is untouched on failure.
bool ParseLong(const std::string& s, long& out) {
    char* end = nullptr;
    long v = std::strtol(s.c_str(), &end, 10);
    // The empty string needs its own test, because strtol then stops at the terminator just as it
    // does after a complete number.
    if (s.empty() || *end != '\0' || v < 0) return false;
    out = v;
    return true;
}
// Splits at the first 'x': "1280x720" gives 1280 and 720. In "1280x720x2" the second part is
// "720x2", which ParseLong refuses. Both outputs are written together or not at all.
bool ParseSize(const std::string& s, int& w, int& h) {
    const auto x = s.find('x');
    long lw = 0, lh = 0;
    if (x == std::string::npos || !ParseLong(s.substr(0, x), lw) || !ParseLong(s.substr(x + 1), lh)) return false;
    // The range check comes before the casts, so both values are known to fit an int.
    if (lw < 1 || lh < 1 || lw > 8192 || lh > 8192) return false;
    w = static_cast<int>(lw);
    h = static_cast<int>(lh);
    return true;
}
bool ParseDouble(const std::string& s, double& out) {
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // Written as !(v > 0) so that NaN is refused along with zero and negative numbers; v <= 0
    // would let NaN through. Zero must be refused because PlayerOptions uses it for "not set".
    if (s.empty() || *end != '\0' || !(v > 0)) return false;
    out = v;
    return true;
}
}  // namespace

// Looks for a help flag, then reads the command, then the options from left to right, and last
// checks what each command needs or forbids. The first error ends the parse. A single-valued
// option given twice keeps its last value, while the repeatable ones add to their lists in the
// order given.
std::optional<PlayerOptions> ParsePlayerOptions(int argc, char** argv, std::string& error) {
    PlayerOptions o;
    if (argc < 2) {
        error = "missing command (run or script)";
        return std::nullopt;
    }
    // Help is looked for in all arguments before anything is checked, so it works without a
    // command and beside options that would fail to parse.
    for (int k = 1; k < argc; ++k) {
        const std::string a = argv[k];
        if (a == "--help" || a == "-h") {
            o.command = "help";
            return o;
        }
    }
    o.command = argv[1];
    if (o.command != "run" && o.command != "script") {
        error = "unknown command " + o.command;
        return std::nullopt;
    }
    int i = 2;
    if (o.command == "script") {
        // rfind with position 0 is a prefix test: a word starting with "--" in the place of the
        // script is an option, so the file is missing.
        if (argc < 3 || std::string(argv[2]).rfind("--", 0) == 0) {
            error = "script: missing FILE.lua";
            return std::nullopt;
        }
        o.script = argv[2];
        i = 3;
    }
    for (; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the argument after the current option. It moves i on to that value, so the loop's
        // own ++i then lands on the next option. On failure the error is already set and the
        // caller only has to return.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--app") {
            if (!value(o.app)) return std::nullopt;
        } else if (a == "--data") {
            if (!value(o.data)) return std::nullopt;
        } else if (a == "--host") {
            if (!value(o.host)) return std::nullopt;
        } else if (a == "--log") {
            if (!value(o.log)) return std::nullopt;
        } else if (a == "--fast") {
            o.fast = true;
        } else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            // Zero is accepted: FrameLoop::Allowed is then false at once and no frame runs.
            if (!ParseLong(v, o.frames)) {
                error = "--frames needs a whole number, got " + v;
                return std::nullopt;
            }
        } else if (a == "--timeout") {
            if (!value(v)) return std::nullopt;
            if (!ParseDouble(v, o.timeoutSeconds)) {
                error = "--timeout needs a positive number of seconds, got " + v;
                return std::nullopt;
            }
        } else if (a == "--quit-on-failure") {
            o.quitOnFailure = true;
        } else if (a == "--auto-retry") {
            if (!value(v)) return std::nullopt;
            long n = 0;
            // The upper bound also makes the narrowing to int below lossless.
            if (!ParseLong(v, n) || n > 1000) {
                error = "--auto-retry needs a whole number of retries, got " + v;
                return std::nullopt;
            }
            o.autoRetry = static_cast<int>(n);
        } else if (a == "--dt") {
            if (!value(v)) return std::nullopt;
            if (!ParseDouble(v, o.dt)) {
                error = "--dt needs a positive number of seconds, got " + v;
                return std::nullopt;
            }
        } else if (a == "--message") {
            if (!value(v)) return std::nullopt;
            HostMessageAt m;
            auto c1 = v.find(':');
            // Needs a frame number before the first colon and at least one character after it, so
            // "30" and "30:" are both refused.
            if (c1 == std::string::npos || !ParseLong(v.substr(0, c1), m.frame) || c1 + 1 >= v.size()) {
                error = "--message needs FRAME:Method[:arg], got " + v;
                return std::nullopt;
            }
            auto c2 = v.find(':', c1 + 1);
            // For "30:PaySuccess:ok", c1 is 2 and c2 is 13, so the method is the 10 characters
            // from position 3.
            m.method = v.substr(c1 + 1, c2 == std::string::npos ? std::string::npos : c2 - c1 - 1);
            // Everything after the second colon is the argument, so the colons inside a JSON text
            // survive. Without a second colon the argument stays unset, which differs from the
            // empty argument that "30:PaySuccess:" gives.
            if (c2 != std::string::npos) m.arg = v.substr(c2 + 1);
            o.messages.push_back(m);
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            if (!ParseSize(v, o.width, o.height)) {
                error = "--size needs WIDTHxHEIGHT in pixels (1 to 8192 each), got " + v;
                return std::nullopt;
            }
        } else if (a == "--screenshot") {
            if (!value(v)) return std::nullopt;
            ScreenshotAt shot;
            // Splits at the first colon, since a frame number holds none; the file name may
            // contain more of them.
            const auto c = v.find(':');
            if (c == std::string::npos || !ParseLong(v.substr(0, c), shot.frame) || c + 1 >= v.size()) {
                error = "--screenshot needs FRAME:FILE.png, got " + v;
                return std::nullopt;
            }
            shot.file = v.substr(c + 1);
            o.screenshots.push_back(shot);
        } else if (a == "--screenshot-on-log") {
            if (!value(v)) return std::nullopt;
            // Splits at the last colon, so the text may contain colons but the file name may not:
            // "update: done:out.png" waits for "update: done" and writes out.png.
            const auto c = v.rfind(':');
            // An empty text is refused because it would be found in any log line.
            if (c == std::string::npos || c == 0 || c + 1 >= v.size()) {
                error = "--screenshot-on-log needs TEXT:FILE.png, got " + v;
                return std::nullopt;
            }
            o.logShots.push_back({v.substr(0, c), v.substr(c + 1)});
        } else if (a == "--screenshot-at-end") {
            if (!value(o.screenshotAtEnd)) return std::nullopt;
        } else if (a == "--window") {
            o.window = true;
        } else {
            error = "unknown option " + a;
            return std::nullopt;
        }
    }
    // RunScript reads none of these fields, so they are refused here instead of being silently
    // ignored.
    if (o.command == "script" && (o.window || !o.screenshots.empty() || !o.logShots.empty() ||
                                   !o.screenshotAtEnd.empty())) {
        error = "script: --window and the screenshot options are for run";
        return std::nullopt;
    }
    if (o.command == "run") {
        if (o.app.empty()) {
            error = "run: --app is required";
            return std::nullopt;
        }
        // A script may leave out --data, as RunScript then makes a temporary folder; a run has to
        // name its folder.
        if (o.data.empty()) {
            error = "run: --data is required";
            return std::nullopt;
        }
    }
    return o;
}


// The frame loops call this before each tick. The list is scanned in full and need not be sorted;
// messages for the same frame go out in command-line order.
void DeliverHostMessages(const std::vector<HostMessageAt>& messages, long frame) {
    for (const auto& m : messages) {
        // The test is for equality, so a message is sent once as the frame number climbs by one,
        // and a message for a frame the run does not reach is not sent.
        if (m.frame != frame) continue;
        Log::Info("player: host message " + m.method + " at frame " + std::to_string(m.frame));
        HostBridge::DeliverMessage(m.method, m.arg);
    }
}

}  // namespace quendra
