// Script exports of the platform services: the video player and sharing.
#include "platform/exports.h"

#include <string>

#include "engine/lua/binding.h"
#include "platform/share_manager.h"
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
    ObjectClass<ShareManager, Component>(L, "Quendra", "ShareManager")
        .staticProperty("Instance", [] { return Ref<ShareManager>(ShareManager::Instance()); })
        .field("picPath", &ShareManager::picPath)
        .method("ShareWXFriends", [](ShareManager& m, LuaFunction f) { m.ShareWXFriends(std::move(f)); })
        .method("ShareWXMoments", [](ShareManager& m, LuaFunction f) { m.ShareWXMoments(std::move(f)); })
        .method("ShareSinaWeibo", [](ShareManager& m, LuaFunction f) { m.ShareSinaWeibo(std::move(f)); });
}

}  // namespace quendra
