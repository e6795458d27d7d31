// Framework notification names, the payload of background-thread events, and socket event codes.
#pragma once

#include <any>
#include <string>

namespace quendra {

// Gives the dispatcher's notification names, a name-and-value pair for events, and integer socket
// codes one shared definition for C++ and the script export.
struct NotiConst {
    static constexpr const char* START_UP = "StartUp";
    static constexpr const char* DISPATCH_MESSAGE = "DispatchMessage";
    static constexpr const char* UPDATE_MESSAGE = "UpdateMessage";
    static constexpr const char* UPDATE_EXTRACT = "UpdateExtract";
    static constexpr const char* UPDATE_DOWNLOAD = "UpdateDownload";
    static constexpr const char* UPDATE_PROGRESS = "UpdateProgress";
};

// The value is type-erased: a reader has to any_cast evParam to the exact type that was stored, or
// the cast fails.
struct NotiData {
    std::string evName;
    std::any evParam;
    NotiData(std::string name, std::any param) : evName(std::move(name)), evParam(std::move(param)) {}
};

struct Protocal {
    static constexpr int Connect = 101;
    static constexpr int Exception = 102;
    static constexpr int Disconnect = 103;
};

}  // namespace quendra
