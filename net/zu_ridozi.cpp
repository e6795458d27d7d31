// The scripts' HTTP request entry.
#include "net/zu_ridozi.h"

#include "net/net_work_msg.h"
#include "net/net_work_panel_ui.h"

namespace quendra {

void ZURidozi::act(int cmd, std::vector<std::uint8_t> data, int serverId, bool isShow) {
    if (isShow) NetWorkPanelUI::onShow();
    NetWorkMsg::Instance().act(cmd, std::move(data), serverId, isShow);
}

}  // namespace quendra
