// Application constants: build switches, names, and the few values scripts may change.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "framework/shell_context.h"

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
    // The values scripts and the shell may change; back to these defaults with the shell context.
    struct Values {
        std::string FirstUrlHost = "127.0.0.1";
        std::vector<std::string> Url;
        std::string UserId;
        int SocketPort = 0;
        std::string SocketAddress;
        std::string GameNotice;
    };
    static inline std::string& FirstUrlHost = ShellContext::State<Values>().FirstUrlHost;
    static inline std::vector<std::string>& Url = ShellContext::State<Values>().Url;
    static inline std::string& UserId = ShellContext::State<Values>().UserId;
    static inline int& SocketPort = ShellContext::State<Values>().SocketPort;
    static inline std::string& SocketAddress = ShellContext::State<Values>().SocketAddress;
    static inline std::string& GameNotice = ShellContext::State<Values>().GameNotice;
    static inline const std::array<std::string, 5> CopyFiles = {"assetBundle.txt", "loader.txt", "version.txt",
                                                                "files.txt", "zip.txt"};
    // The engine's application data path + "/Quendra".
    static std::string FrameworkRoot();
};

}  // namespace quendra
