// Wait indicator counts and visibility.
#include "net/net_work_panel_ui.h"

#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/object_template.h"
#include "engine/core/world.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_panel.h"
#include "engine/ui/ui_rect.h"
#include "framework/reset_steps.h"

namespace quendra {

// Shows one panel for three independent causes: a count of HTTP requests, a count of socket waits
// and a payment flag. Each start or end updates its own cause, then changes visibility only if the
// other two are idle. Create builds the panel hidden and registers the built-in socket ids; Awake
// stores the instance that Show later switches. Socket waits count only for registered ids, so
// those must be added beforehand.
void RegisterNetWorkPanelComponents() {
    RegisterUIComponents();
    ComponentRegistry::Register<NetWorkPanelUI>();
}

void OpenNetWorkPanelResetStep() {
    ResetSteps::AddBeforeDestroy(20, "wait indicator", [] { NetWorkPanelUI::reset(); });
}

NetWorkPanelUI* NetWorkPanelUI::Create() {
    static bool registered = false;
    if (!registered) {
        registered = true;
        RegisterNetWorkPanelComponents();
    }
    auto cams = GameObject::FindGameObjectsWithTag("GuiCamera");
    Transform* parent = cams.empty() ? nullptr : cams.front()->transform();
    GameObject* go = ObjectTemplate::InstantiateResource(kTemplate, parent);
    if (!go) return nullptr;  // the template loader logged why
    auto* ui = go->GetComponent<NetWorkPanelUI>();
    if (!ui) {
        Log::Error(std::string("the wait indicator template has no NetWorkPanelUI: ") + kTemplate);
        World::Get().Destroy(go);
        return nullptr;
    }
    go->SetName("NetWorkPanel");
    go->SetLayer(kUILayer);
    go->transform()->SetLocalScale(Vector3::one());
    go->transform()->SetLocalPosition(Vector3::zero());
    // Hidden here rather than in Awake: deactivating an object from inside its own activation
    // would leave the rest of the tree waking up under an inactive parent.
    go->SetActive(false);
    socketMsgId.insert(SOCKETCONNECT);
    socketMsgId.insert(LOGINMAIN);
    OpenNetWorkPanelResetStep();
    return ui;
}

void NetWorkPanelUI::Awake() {
    m_ui = this;
    if (auto* panel = gameObject()->GetComponent<UIPanel>()) panel->depth = kDepth;
}

void NetWorkPanelUI::Show(bool shown) {
    // Without a live panel this does nothing, though the callers still update their counts.
    if (NetWorkPanelUI* ui = m_ui.Get()) ui->gameObject()->SetActive(shown);
}

void NetWorkPanelUI::AddSocketMsgId(int msgId) { socketMsgId.insert(msgId); }

void NetWorkPanelUI::onShow() {
    int http = isHttpShow.fetch_add(1) + 1;
    if (isSocketShow <= 0 && !isPayShow && http > 0) Show(true);
}

void NetWorkPanelUI::onHide() {
    // Not below 0: an end reported after a reset zeroed the count would otherwise leave the
    // count negative and keep the next request's wait from showing.
    int cur = isHttpShow.load();
    // A failed exchange reloads cur, so the loop retries with the fresh count. On success cur
    // keeps the old value: from 2 the count becomes 1, http is 1 and the panel stays up; from 0
    // the loop is skipped and http is 0.
    while (cur > 0 && !isHttpShow.compare_exchange_weak(cur, cur - 1)) {
    }
    int http = cur > 0 ? cur - 1 : cur;
    if (isSocketShow <= 0 && !isPayShow && http <= 0) Show(false);
}

void NetWorkPanelUI::onSocketShow(int msgId) {
    if (!socketMsgId.count(msgId)) return;
    ++isSocketShow;
    if (isHttpShow.load() <= 0 && !isPayShow) Show(true);
}

void NetWorkPanelUI::onSocketHide(int msgId) {
    // Tested before the registered ids, so it works unregistered. The counts stay as they are;
    // only the panel is hidden.
    if (msgId == KILLPLAYER) {
        Show(false);
        return;
    }
    if (!socketMsgId.count(msgId)) return;
    --isSocketShow;
    if (isSocketShow > 0) return;
    // An end without a matching start takes the count to -1; back at 0, the next start counts as 1
    // again.
    isSocketShow = 0;
    if (isHttpShow.load() > 0 || isPayShow) return;
    Show(false);
}

void NetWorkPanelUI::onPayShow() {
    isPayShow = true;
    if (isSocketShow <= 0 && isHttpShow.load() <= 0) Show(true);
}

void NetWorkPanelUI::onPayHide() {
    // A flag, not a count: one end closes the payment wait however many starts came before.
    isPayShow = false;
    if (isSocketShow <= 0 && isHttpShow.load() <= 0) Show(false);
}

void NetWorkPanelUI::KillSocketNetWorkUI() {
    isSocketShow = 0;
    if (isHttpShow.load() <= 0 && !isPayShow) Show(false);
}

// Keeps the panel reference and the registered socket ids, so the indicator works on after a game
// reset without another Create.
void NetWorkPanelUI::reset() {
    Show(false);
    isSocketShow = 0;
    isHttpShow.store(0);
    isPayShow = false;
}

bool NetWorkPanelUI::isShow() {
    NetWorkPanelUI* ui = m_ui.Get();
    return ui && ui->gameObject()->activeSelf();
}

// Forgets the panel and its ids as well, without touching the panel object; Create has to run
// again before anything can show.
void NetWorkPanelUI::PanelState::Reset() {
    m_ui = nullptr;
    isSocketShow = 0;
    isHttpShow.store(0);
    isPayShow = false;
    socketMsgId.clear();
}

}  // namespace quendra
