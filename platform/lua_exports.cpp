// Script exports of the platform services (the video player so far).
#include "platform/exports.h"

#include <string>

#include "engine/lua/binding.h"
#include "platform/vedie_enum.h"
#include "platform/vedio_tool.h"

namespace quendra {

void open_platform(LuaState& L) {
    using Vedio::VedieEnum;
    using Vedio::VedioTool;
    Enum(L, "Vedio", "VedieEnum")
        .value("PV", VedieEnum::PV)
        .value("DrawCard", VedieEnum::DrawCard)
        .value("Prophesy", VedieEnum::Prophesy)
        .value("LightEnd", VedieEnum::LightEnd)
        .value("OpenEyes", VedieEnum::OpenEyes)
        .value("FirstInPvp", VedieEnum::FirstInPvp)
        .value("FirstInSL", VedieEnum::FirstInSL);
    ObjectClass<VedioTool, Component>(L, "Vedio", "VedioTool")
        .field("delayed", &VedioTool::delayed)
        .property("isRet", [](const VedioTool& t) { return t.isRet; })
        .staticFunction("PlayVedio",
                        [](int type, float delayed, LuaFunction f) { VedioTool::PlayVedio(type, delayed, std::move(f)); })
        .staticFunction("PlayVedioWithName",
                        [](const std::string& name, int type, LuaFunction f) {
                            VedioTool::PlayVedioWithName(name, type, std::move(f));
                        })
        .staticFunction("OnApplicationPause", &VedioTool::OnAppPause);
}

}  // namespace quendra
