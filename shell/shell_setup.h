// Brings the engine and the shell up for a package and a data folder: device profile, built-in
// resources, settings, host bridge, component types, configuration. Used by the player and tests.
#pragma once

#include <optional>
#include <string>

namespace quendra {

struct ShellPaths {
    std::string app;   // the package: an .apk (ZIP) or a folder
    std::string data;  // persistent data folder
    std::string host;  // host profile JSON (optional)
};

// The shell's own component types (GameStart, Main) and the socket command of every start-up.
void RegisterShellComponents();

class ShellSetup {
public:
    // False with a one-line `error` when the package or the host profile is unusable.
    [[nodiscard]] static bool Open(const ShellPaths& paths, std::string& error);
    // False with a one-line `error` when the data folder of the current device profile is the
    // package (a folder or file; empty for none) or its packaged content folder, lies inside
    // one of them, or holds one of them.
    [[nodiscard]] static bool DataFolderIsApart(const std::string& package, std::string& error);
    // Every subsystem's component types and script-facing registrations.
    static void RegisterComponents();
    // Saves settings, destroys every object and forgets the process-wide state.
    static void Close();
};

}  // namespace quendra
