// Runs a program of the build to its end through the shell and collects what it printed.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace quendra::test {

struct CommandResult {
    int status = -1;     // the exit status; -1 when the program did not exit by itself (a signal)
    std::string output;  // standard output, and standard error when asked for
};

// `program` with each of `args` quoted; standard error joins the output or is dropped.
inline CommandResult RunCommand(const std::string& program, const std::vector<std::string>& args, bool withErrors) {
    std::string command = program;
    for (const std::string& a : args) command += " '" + a + "'";
    command += withErrors ? " 2>&1" : " 2>/dev/null";
    CommandResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    const int raw = pclose(pipe);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}

}  // namespace quendra::test
