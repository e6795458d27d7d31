// The development game servers in a quendra-devserver child process, and frame pumping for the
// socket and HTTP tests.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <asio.hpp>
#include <nlohmann/json.hpp>

#include "devserver/devserver_process.h"
#include "engine/core/application.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/lua/binding.h"
#include "framework/facade.h"
#include "framework/framework_components.h"
#include "framework/reset_steps.h"
#include "net/client.h"
#include "net/common_use_config.h"
#include "net/exports.h"
#include "net/net_pump.h"
#include "net/net_work_config.h"
#include "net/net_work_msg.h"
#include "net/net_work_panel_ui.h"
#include "scripting/lua_manager.h"
#include "scripting/scripting_setup.h"
#include "support/engine_fixture.h"

namespace quendra {
}

namespace quendra::test {

// Stands in for the game manager's after-update step.
class NetPumpProbe : public Component {
    QUENDRA_COMPONENT(NetPumpProbe)
public:
    // LateUpdate runs after the frame's Update calls, so packets sent or received during those
    // updates are handled within the same frame.
    void LateUpdate() override { NetPump::AfterUpdate(); }
};

// Owns the child process for its own lifetime and turns the process's request log into answers.
// The constructor waits for the lines that announce the addresses; the other methods read the log
// afresh at each call, so their results grow while the server runs.
class GameServerProcess {
public:
    // `game` holds "game_tcp" and/or "game_http" objects.
    explicit GameServerProcess(const nlohmann::json& game) : process_(game) {
        // Each contains call gives 0 or 1, so the sum is the number of address lines to wait for:
        // 2 when both servers are asked for. On a timeout the fields keep their empty values and
        // ok() reports false.
        size_t want = game.contains("game_tcp") + game.contains("game_http");
        if (!process_.WaitForRequests(want, std::chrono::seconds(20))) return;
        for (const auto& line : process_.Requests()) {
            if (line.rfind("game_tcp ", 0) == 0) {
                std::string address = line.substr(9);
                size_t colon = address.rfind(':');
                tcpHost = address.substr(0, colon);
                tcpPort = static_cast<std::uint16_t>(std::stoi(address.substr(colon + 1)));
            } else if (line.rfind("game_http ", 0) == 0) {
                httpUrl = line.substr(10);
            }
        }
    }

    // Port 0 and an empty URL mean "not announced". One address is enough, because a test may ask
    // for just one of the two servers.
    bool ok() const { return process_.ok() && (tcpPort != 0 || !httpUrl.empty()); }

    // "<id> <size>" of every packet the TCP server received, in order.
    std::vector<std::string> TcpPackets() const {
        // A line "TCP 10 3" becomes "10 3". The space in the prefix keeps "TCP-END" lines out of
        // the result.
        std::vector<std::string> out;
        for (const auto& line : process_.Requests())
            if (line.rfind("TCP ", 0) == 0) out.push_back(line.substr(4));
        return out;
    }
    bool WaitForTcpPackets(size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
        auto until = std::chrono::steady_clock::now() + timeout;
        // Returns as soon as at least n packets are logged, so more may be there. Callers that
        // need an exact list compare TcpPackets() afterwards.
        while (TcpPackets().size() < n) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // Connections the TCP server saw end (each after its last packet line).
    size_t TcpConnectionsEnded() const {
        size_t n = 0;
        // The comparison adds 1 for a line that matches as a whole and 0 for any other.
        for (const auto& line : process_.Requests()) n += line == "TCP-END";
        return n;
    }

    std::string tcpHost;
    std::uint16_t tcpPort = 0;
    std::string httpUrl;

private:
    DevServerProcess process_;
};

// Waits without frames.
inline bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    // The steady clock is not moved by changes to the system time. The condition is tested before
    // the deadline, so one that already holds succeeds even with a zero timeout. Since no frame
    // runs, work that waits for a frame cannot make it come true.
    auto until = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A loopback port nothing listens on (bound, then released).
inline std::uint16_t ClosedLoopbackPort() {
    asio::io_context io;
    // Port 0 asks the system to choose a free port. The acceptor closes on return, and connecting
    // there is then refused.
    asio::ip::tcp::acceptor acceptor(io, asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), 0));
    return acceptor.local_endpoint().port();
}

// A started Lua host whose "Lua_ServerCallBack" and "Lua_SocketManager" record every call, the
// network pumped after every frame's updates, and fresh network state.
class NetScriptTest : public EngineTest {
protected:
    // HandlerData notes the body, the flags, the frame and the number of deferred sends before it
    // calls the optional global onData. A test can define onData to react inside the callback, and
    // the record still shows the state from before that reaction.
    static constexpr const char* kRecorder = R"(
        calls, errors, successes, failures, again = {}, {}, {}, {}, 0
        Lua_ServerCallBack = {}
        function Lua_ServerCallBack.HandlerData(buf, isSync, cmd)
            calls[#calls + 1] = {body = buf:ReadAllBuffer(), sync = isSync, cmd = cmd,
                                 frame = Probe.Frame(), deferred = Probe.Deferred()}
            if onData then onData(buf, isSync, cmd) end
        end
        function Lua_ServerCallBack.RequestError(code) errors[#errors + 1] = code end
        Lua_SocketManager = {}
        function Lua_SocketManager.ConnectSuccess(cmd) successes[#successes + 1] = cmd end
        function Lua_SocketManager.ConnectFailed(cmd, code) failures[#failures + 1] = {cmd, code} end
        function Lua_SocketManager.AgainConnect() again = again + 1 end
    )";

    void SetUp() override {
        // The order matters: the engine comes first, then the network reset, and the component
        // types are registered before any object uses them. The profile is set before the manager
        // is created, so that paths derived from it lead into this test's folder.
        EngineTest::SetUp();
        ShellContext::Reset();
        RegisterFrameworkComponents();
        RegisterScriptingComponents();
        Application::SetProfile(DeviceProfile{RuntimePlatform::Android, dir.str(), dir / "app.apk", ""});
        // What creating the indicator panel registers.
        NetWorkPanelUI::AddSocketMsgId(NetWorkPanelUI::SOCKETCONNECT);
        NetWorkPanelUI::AddSocketMsgId(NetWorkPanelUI::LOGINMAIN);
        GameObject::Create("GameManager");
        mgr = AppFacade::Instance().AddManager<LuaManager>("LuaScriptMgr");
        ASSERT_TRUE(mgr && mgr->lua());
        open_net(*mgr->lua());
        // Lets the recorder ask C++ for the frame number and the deferred sends at the moment of a
        // callback, which could not be recovered after the frame. The values are passed as
        // doubles, a number type that Lua has.
        Namespace(*mgr->lua(), "Probe")
            .function("Frame", [] { return static_cast<double>(Time::frameCount()); })
            .function("Deferred", [] { return static_cast<double>(Variv::Net::Client::Instance().DeferredSends()); });
        ASSERT_TRUE(mgr->lua()->DoString(kRecorder).ok);
        LuaManager::isStart = true;
        GameObject::Create("pump")->AddComponent<NetPumpProbe>();
    }

    void TearDown() override {
        // Undone in the reverse order of SetUp: the network state goes while the engine still
        // stands.
        ShellContext::Reset();
        EngineTest::TearDown();
    }

    LuaValue Eval(const std::string& expr) {
        // A failed chunk or an empty result yields a default value, not a test failure, so a
        // misspelt expression shows up in the caller's comparison.
        LuaResult r = mgr->lua()->DoString("return " + expr);
        return r.ok && !r.values.empty() ? r.values[0] : LuaValue();
    }
    int Count(const std::string& table) { return static_cast<int>(Eval("#" + table).ToInteger()); }
    // ASSERT inside a void helper leaves just the helper. The test is marked as failed but goes on
    // after the call.
    void Run(const std::string& code) { ASSERT_TRUE(mgr->lua()->DoString(code).ok) << code; }

    TempDir dir;
    // Found through the facade in SetUp and not deleted here.
    LuaManager* mgr = nullptr;
};

}  // namespace quendra::test
