// Application constants: build switches, names, and the few values scripts may change.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace quendra {

struct AppConst {
    static constexpr bool isHD = false;
    static constexpr bool DebugMode = false;
    static constexpr bool LuaByteMode = true;
    static constexpr bool LuaBundleMode = true;
    static constexpr bool UpdateMode = true;
    static constexpr int Version = 36;
    static constexpr bool ExampleMode = false;
    static constexpr int TimerInterval = 1;
    static constexpr int GameFrameRate = 60;
    static constexpr const char* AppName = "Quendra";
    static constexpr const char* DataName = "Glimveil";
    static constexpr const char* LuaTempDir = "Lua/";
    static constexpr const char* ExtName = ".zentro";
    static constexpr const char* AppPrefix = "Quendra_";

    // The development login-server list address; its host comes from the shell configuration.
    static std::string FirstURL();
    static inline std::string FirstUrlHost = "127.0.0.1";
    static inline std::vector<std::string> Url;
    static inline std::string UserId;
    static inline int SocketPort = 0;
    static inline std::string SocketAddress;
    static inline std::string GameNotice;
    static inline const std::array<std::string, 5> CopyFiles = {"assetBundle.txt", "loader.txt", "version.txt",
                                                                "files.txt", "zip.txt"};
    // The engine's application data path + "/Quendra".
    static std::string FrameworkRoot();

    // Back to the values at first use (tests, and the process's own start).
    static void ResetForTests();
};

}  // namespace quendra
