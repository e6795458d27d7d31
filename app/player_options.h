// Command line of the player.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace quendra {

struct HostMessageAt {
    long frame = 0;
    std::string method;
    std::optional<std::string> arg;
};

struct ScreenshotAt {
    long frame = 0;
    std::string file;
};

// A picture taken once a log line containing `text` has been written: the frame after it.
struct ScreenshotOnLog {
    std::string text;
    std::string file;
};

struct PlayerOptions {
    std::string command;  // "run", "script" or "help"
    std::string app;
    std::string data;
    std::string host;
    std::string log;
    std::string script;
    long frames = -1;  // -1: until the application quits
    double timeoutSeconds = 0;  // real seconds; 0: no limit
    double dt = 0;     // fixed frame time; 0: real clock (or 1/frame rate with --fast)
    bool fast = false;
    int autoRetry = 0;  // failed updates retried without asking
    bool quitOnFailure = false;
    std::vector<HostMessageAt> messages;
    std::vector<ScreenshotAt> screenshots;
    std::vector<ScreenshotOnLog> logShots;
    std::string screenshotAtEnd;
    int width = 0, height = 0;  // --size; 0: the device profile's screen
    bool window = false;
};

// Parses argv; on error returns nullopt and sets `error` to a one-line message.
std::optional<PlayerOptions> ParsePlayerOptions(int argc, char** argv, std::string& error);
// The whole --help text: usage, options and exit statuses.
const char* PlayerUsage();
// Delivers the messages due at `frame` to the host's object, logging each by name only (a login
// message carries the account's tokens).
void DeliverHostMessages(const std::vector<HostMessageAt>& messages, long frame);

}  // namespace quendra
