// AppConst values that are computed.
#include "framework/app_const.h"

#include "engine/core/application.h"
#include "framework/shell_config.h"

namespace quendra {

// Builds the strings that depend on the shell configuration and the data path anew on each call,
// and puts the changeable statics back to empty or zero.
std::string AppConst::FirstURL() {
    return "http://" + ShellConfig::Get().firstUrlHost + ":6060/LoginServer/GetLoginServer/";
}

std::string AppConst::FrameworkRoot() { return Application::dataPath() + "/" + AppName; }

void AppConst::ResetForTests() {
    Url.clear();
    UserId.clear();
    SocketPort = 0;
    SocketAddress.clear();
    GameNotice.clear();
}

}  // namespace quendra
