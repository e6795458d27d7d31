// The engine log: levels over spdlog, an exception log, and a capture sink for tests.
#pragma once

#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace quendra {

enum class LogLevel { Info, Warning, Error, Exception };

class Log {
public:
    // Thread-safe; any thread may log.
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Exception(std::string_view text);
    static void Exception(const std::exception& e);
    static void Write(LogLevel level, std::string_view text);

    // Also write every line to this file (appended); empty closes it.
    static void SetFile(const std::string& path);
    // Lines at or above this level reach the console (standard error).
    static void SetConsoleLevel(LogLevel level);
    static void SetConsoleEnabled(bool enabled);
};

struct LogLine {
    LogLevel level;
    std::string text;
};

// Collects every line logged while it is alive (nesting allowed).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    std::vector<std::string> Texts() const;
    bool Contains(std::string_view text) const;           // exact line
    bool ContainsPart(std::string_view fragment) const;    // substring of any line
    size_t Count(std::string_view text) const;
    void Clear();

    void Push(LogLevel level, std::string_view text);

private:
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
};

}  // namespace quendra
