// AppConst values that are computed.
#include "framework/app_const.h"

#include "engine/core/application.h"

namespace quendra {

std::string AppConst::FirstURL() {
    return "http://" + FirstUrlHost + ":6060/LoginServer/GetLoginServer/";
}

std::string AppConst::FrameworkRoot() { return Application::dataPath() + "/" + AppName; }

}  // namespace quendra
