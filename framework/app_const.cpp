// AppConst values that are computed.
#include "framework/app_const.h"

#include "engine/core/application.h"

namespace quendra {

std::string AppConst::FirstURL() {
    return "http://" + FirstUrlHost + ":6060/LoginServer/GetLoginServer/";
}

std::string AppConst::FrameworkRoot() { return Application::dataPath() + "/" + AppName; }

void AppConst::ResetForTests() {
    FirstUrlHost = "127.0.0.1";
    Url.clear();
    UserId.clear();
    SocketPort = 0;
    SocketAddress.clear();
    GameNotice.clear();
}

}  // namespace quendra
