// NetWorkPanelUI: the wait indicator, a panel above every other one that shows while an HTTP
// request, a socket connect or request, or a payment is in flight. It keeps one count per cause;
// the state is the shell context's (the registered ids survive a game reset, not the shell's close).
// Main thread only: showing and hiding touch the panel object; the HTTP count alone is atomic.
#pragma once

#include <atomic>
#include <set>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "framework/shell_context.h"

namespace quendra {

class NetWorkPanelUI : public Component {
    QUENDRA_COMPONENT(NetWorkPanelUI)
public:
    static constexpr const char* kTemplate = "FristLoad/Prefabs/UIPrefab_NetWork/NetWorkPanel";
    static constexpr int kDepth = 65535;

    static constexpr int SOCKETCONNECT = -1000;  // a socket connect in progress
    static constexpr int LOGINMAIN = 8010;
    static constexpr int KILLPLAYER = 9000;  // its arrival hides the panel outright

    struct PanelState {
        Ref<NetWorkPanelUI> m_ui;
        int isSocketShow = 0;
        // The one count other threads may touch.
        std::atomic<int> isHttpShow{0};
        bool isPayShow = false;
        std::set<int> socketMsgId;
        void Reset();  // the atomic cannot be assigned a default struct
    };
    static PanelState& S() { return ShellContext::State<PanelState>(); }

    static inline Ref<NetWorkPanelUI>& m_ui = S().m_ui;
    static inline int& isSocketShow = S().isSocketShow;
    static inline std::atomic<int>& isHttpShow = S().isHttpShow;
    static inline bool& isPayShow = S().isPayShow;
    static inline std::set<int>& socketMsgId = S().socketMsgId;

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

    void Awake() override;

private:
    static void Show(bool shown);
};

// Adds the panel's reset to the game reset (before the game manager goes, order 20).
void OpenNetWorkPanelResetStep();
// Registers NetWorkPanelUI (and the toolkit's types its template uses) for templates.
void RegisterNetWorkPanelComponents();

}  // namespace quendra
