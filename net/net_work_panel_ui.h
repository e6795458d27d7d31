// NetWorkPanelUI: the wait indicator, a panel above every other one that shows while an HTTP
// request, a socket connect or request, or a payment is in flight. It keeps one count per cause;
// all state is static and lives for the process (the registered ids survive a game reset).
// Main thread only: showing and hiding touch the panel object; the HTTP count alone is atomic.
#pragma once

#include <atomic>
#include <set>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace quendra {

class NetWorkPanelUI : public Component {
    QUENDRA_COMPONENT(NetWorkPanelUI)
public:
    static constexpr const char* kTemplate = "FristLoad/Prefabs/UIPrefab_NetWork/NetWorkPanel";
    static constexpr int kDepth = 65535;

    static constexpr int SOCKETCONNECT = -1000;  // a socket connect in progress
    static constexpr int LOGINMAIN = 8010;
    static constexpr int KILLPLAYER = 9000;  // its arrival hides the panel outright

    static inline Ref<NetWorkPanelUI> m_ui;
    static inline int isSocketShow = 0;
    // The one count other threads may touch.
    static inline std::atomic<int> isHttpShow{0};
    static inline bool isPayShow = false;
    static inline std::set<int> socketMsgId;

    // Makes the panel from its template under the "GuiCamera" object, hidden; null (logged) when the
    // template cannot be made. Also opens the panel's game-reset step.
    static NetWorkPanelUI* Create();
    static void AddSocketMsgId(int msgId);
    static void onShow();
    static void onHide();
    static void onSocketShow(int msgId);
    static void onSocketHide(int msgId);
    static void onPayShow();
    static void onPayHide();
    static void KillSocketNetWorkUI();
    static void reset();
    static bool isShow();

    // Forgets the panel, the counts and the ids (tests).
    static void ResetForTests();

    void Awake() override;

private:
    static void Show(bool shown);
};

// Adds the panel's reset to the game reset (before the game manager goes, order 20).
void OpenNetWorkPanelResetStep();
// Registers NetWorkPanelUI (and the toolkit's types its template uses) for templates.
void RegisterNetWorkPanelComponents();

}  // namespace quendra
