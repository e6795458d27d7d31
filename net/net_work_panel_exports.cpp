// Script exports of the wait indicator.
#include "engine/lua/binding.h"
#include "net/net_work_panel_ui.h"

namespace quendra {

// Binds the wait indicator's static functions, message ids and current state to a script class, so
// scripts raise and lower the same counts as the C++ code. AddSocketMsgId lets them choose which
// further socket messages count as a wait. Each property is given only a getter, which reads the
// value at the time of access; the atomic HTTP count is loaded into a plain int first. Create is
// wrapped to hand out a Ref instead of a raw pointer.
void open_net_work_panel(LuaState& L) {
    ObjectClass<NetWorkPanelUI, Component>(L, "Quendra", "NetWorkPanelUI")
        .staticFunction("Create", [] { return Ref<NetWorkPanelUI>(NetWorkPanelUI::Create()); })
        .staticFunction("AddSocketMsgId", &NetWorkPanelUI::AddSocketMsgId)
        .staticFunction("onShow", &NetWorkPanelUI::onShow)
        .staticFunction("onHide", &NetWorkPanelUI::onHide)
        .staticFunction("onSocketShow", &NetWorkPanelUI::onSocketShow)
        .staticFunction("onSocketHide", &NetWorkPanelUI::onSocketHide)
        .staticFunction("onPayShow", &NetWorkPanelUI::onPayShow)
        .staticFunction("onPayHide", &NetWorkPanelUI::onPayHide)
        .staticFunction("KillSocketNetWorkUI", &NetWorkPanelUI::KillSocketNetWorkUI)
        .staticFunction("reset", &NetWorkPanelUI::reset)
        .staticFunction("isShow", &NetWorkPanelUI::isShow)
        .staticProperty("SOCKETCONNECT", [] { return NetWorkPanelUI::SOCKETCONNECT; })
        .staticProperty("LOGINMAIN", [] { return NetWorkPanelUI::LOGINMAIN; })
        .staticProperty("KILLPLAYER", [] { return NetWorkPanelUI::KILLPLAYER; })
        .staticProperty("m_ui", [] { return NetWorkPanelUI::m_ui; })
        .staticProperty("isSocketShow", [] { return NetWorkPanelUI::isSocketShow; })
        .staticProperty("isHttpShow", [] { return NetWorkPanelUI::isHttpShow.load(); })
        .staticProperty("isPayShow", [] { return NetWorkPanelUI::isPayShow; });
}

}  // namespace quendra
