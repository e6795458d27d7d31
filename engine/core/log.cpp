// spdlog-backed log with test capture.
#include "engine/core/log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>

namespace quendra {
namespace {

// State shared by the writers and the setters; `mutex` guards every member. The captures are not
// owned: each LogCapture adds itself when constructed and removes itself when destroyed.
struct LogState {
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> console;
    std::shared_ptr<spdlog::logger> file;
    LogLevel consoleLevel = LogLevel::Info;
    bool consoleEnabled = true;
    std::vector<LogCapture*> captures;
};

// Created on first use and never deleted, so destructors of other statics can still log while the
// process exits.
LogState& State() {
    static LogState* state = [] {
        auto* s = new LogState();
        s->console = std::make_shared<spdlog::logger>("quendra", std::make_shared<spdlog::sinks::stderr_sink_mt>());
        s->console->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        // The logger itself lets everything through; Write does the filtering with consoleLevel.
        s->console->set_level(spdlog::level::trace);
        return s;
    }();
    return *state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return spdlog::level::info;
        case LogLevel::Warning: return spdlog::level::warn;
        case LogLevel::Error: return spdlog::level::err;
        case LogLevel::Exception: return spdlog::level::critical;
    }
    // Reached only by a value outside the enum.
    return spdlog::level::info;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    auto& s = State();
    // Held until the captures have been served, so a LogCapture destructor on another thread waits
    // and no pointer in the list dies during the loop. The lock order is this mutex first, then
    // the capture's own.
    std::lock_guard lock(s.mutex);
    // The text goes in as an argument, not as the format string, so braces in a message are
    // printed as they are.
    if (s.consoleEnabled && level >= s.consoleLevel) s.console->log(ToSpd(level), "{}", text);
    // The file and the captures get every line, whatever the console level or switch says.
    if (s.file) {
        s.file->log(ToSpd(level), "{}", text);
        // Flushed per line so that the last lines before a crash are not left in a buffer.
        s.file->flush();
    }
    for (auto* capture : s.captures) capture->Push(level, text);
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }
void Log::Exception(std::string_view text) { Write(LogLevel::Exception, text); }
void Log::Exception(const std::exception& e) { Write(LogLevel::Exception, e.what()); }

void Log::SetFile(const std::string& path) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // The old file is let go before the new one opens. If opening throws, `file` stays null and
    // Write skips it.
    s.file.reset();
    if (path.empty()) return;
    // False means append rather than truncate.
    auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, false);
    s.file = std::make_shared<spdlog::logger>("quendra-file", sink);
    s.file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
    s.file->set_level(spdlog::level::trace);
}

void Log::SetConsoleLevel(LogLevel level) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.consoleLevel = level;
}

void Log::SetConsoleEnabled(bool enabled) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.consoleEnabled = enabled;
}

LogCapture::LogCapture() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.captures.push_back(this);
}

LogCapture::~LogCapture() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.captures.erase(std::remove(s.captures.begin(), s.captures.end(), this), s.captures.end());
}

void LogCapture::Push(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(text)});
}

// Returns a copy, so the caller can walk it while other threads keep logging.
std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> LogCapture::Texts() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& l : lines_) out.push_back(l.text);
    return out;
}

// Takes no lock here because Count takes mutex_, which is not recursive; locking twice would
// deadlock.
bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

size_t LogCapture::Count(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; });
}

// An empty fragment is found in any text, so it matches as soon as one line was captured.
bool LogCapture::ContainsPart(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const LogLine& l) { return l.text.find(fragment) != std::string::npos; });
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace quendra
