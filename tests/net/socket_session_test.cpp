// The socket session as the scripts see it: connect reports, deferred sends at the end of the
// frame, reconnects, the wait indicator, and the prompt on resume.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "net/socket_manager.h"
#include "socket_game_servers.h"

namespace quendra {
namespace {

using json = nlohmann::json;
using Variv::Net::Client;
using namespace std::chrono_literals;

// Drives SocketManager and its Lua bindings against child game servers, ticking the engine by
// hand. A connect or send only starts the work and its outcome reaches Lua during a later frame,
// so the tests run frames until a recorder table grows and then check the tables, the wait
// indicator and the client. Sends are held back until the network step at the end of the frame,
// after the packet which that frame delivers. The command number given to a connect is what the
// scripts get back when it is reported.
class SocketSessionTest : public test::NetScriptTest {
protected:
    bool Connect(const std::string& host, std::uint16_t port, int cmd, bool isHost = false) {
        std::string error;
        return SocketManager::Connect(host, port, cmd, isHost, error);
    }
    bool ConnectAndWait(const test::GameServerProcess& server, int cmd) {
        // Counting from the current number lets a test connect more than once. If the connect
        // cannot start, the && below skips the wait for frames.
        int before = Count("successes");
        return Connect(server.tcpHost, server.tcpPort, cmd) &&
               test::RunFramesUntil([&] { return Count("successes") == before + 1; });
    }
};

// Sends once, from its per-frame update (before the network's after-update step).
class SendOnce : public Component {
    QUENDRA_COMPONENT(SendOnce)
public:
    // Zero means that there is nothing to send; setting another id arms the component for one
    // Update.
    int id = 0;
    void Update() override {
        if (id == 0) return;
        SocketManager::SendMessage(id, {'x'}, false);
        id = 0;
    }
};

TEST_F(SocketSessionTest, ConnectReportsSuccessThenReleasesTheWait) {
    test::GameServerProcess server(json{{"game_tcp", json::object()}});
    ASSERT_TRUE(server.ok());
    // The second pass connects while the first connection is still open, so it also covers
    // replacing a live connection.
    for (bool isHost : {false, true}) {
        SCOPED_TRACE(isHost ? "resolved" : "literal");
        int before = Count("successes");
        ASSERT_TRUE(Connect(isHost ? "localhost" : server.tcpHost, server.tcpPort, 8123, isHost));
        // The connect holds one wait, which has to be released by the time success has been
        // reported.
        EXPECT_EQ(NetWorkPanelUI::isSocketShow, 1);
        EXPECT_EQ(NetWorkConfig::serverSocket_ports[0], server.tcpPort);
        ASSERT_TRUE(test::RunFramesUntil([&] { return Count("successes") == before + 1; }));
        EXPECT_EQ(Eval("successes[#successes]").ToInteger(), 8123);
        EXPECT_EQ(NetWorkPanelUI::isSocketShow, 0);
        EXPECT_TRUE(SocketManager::IsConnect());
        EXPECT_TRUE(Eval("Quendra.Variv.Net.Client.Instance:IsConnected()").ToBoolean());
        EXPECT_EQ(Eval("Quendra.Variv.Net.Client.Instance.m_ConnectCmd").ToInteger(), 8123);
    }
    Run("Quendra.SocketManager.Stop()");
    EXPECT_FALSE(SocketManager::IsConnect());
    EXPECT_FALSE(Eval("Quendra.SocketManager.IsConnect()").ToBoolean());
}

TEST_F(SocketSessionTest, ConnectFailureIsLoggedAndReportedToScriptsThatAskForIt) {
    for (bool defined : {true, false}) {
        SCOPED_TRACE(defined ? "scripts define ConnectFailed" : "older scripts");
        if (!defined) Run("Lua_SocketManager.ConnectFailed = nil");
        // Emptied for each pass, so the failure recorded in the first pass is not counted in the
        // second.
        Run("failures = {}");
        LogCapture log;
        ASSERT_TRUE(Connect("127.0.0.1", test::ClosedLoopbackPort(), 8200));
        // The log line is what both passes have in common; without ConnectFailed no table grows
        // that could be waited on.
        ASSERT_TRUE(test::RunFramesUntil([&] { return log.Contains("OnNetConnect ConnectionRefused"); }));
        // The outcome is final and reported with the log line; a second report would come next frame.
        World::Get().Tick(1.0 / 60);
        ASSERT_EQ(Count("failures"), defined ? 1 : 0);
        if (defined) {
            EXPECT_EQ(Eval("failures[1][1]").ToInteger(), 8200);
            // Scripts receive the Windows Sockets number for a refused connection.
            EXPECT_EQ(Eval("failures[1][2]").ToInteger(), 10061);
        }
        EXPECT_EQ(Count("successes"), 0);
        EXPECT_EQ(NetWorkPanelUI::isSocketShow, 0);
        // A script without ConnectFailed is a supported case, so its absence must not be logged.
        EXPECT_FALSE(log.ContainsPart("not found"));
        EXPECT_EQ(log.Count("OnNetConnect ConnectionRefused"), 1u);
    }
}

TEST_F(SocketSessionTest, AnAddressThatIsNoLiteralRaisesToTheScript) {
    // The last argument says that the host is not a name to resolve, so "game.example" is refused
    // at once. pcall turns the raised error into values that the test can read.
    Run(R"(ok, message = pcall(Quendra.SocketManager.Connect, "game.example", 1, 5, false))");
    EXPECT_FALSE(Eval("ok").ToBoolean());
    EXPECT_NE(Eval("message").ToString().find("not a literal IP address"), std::string::npos);
    EXPECT_EQ(NetWorkPanelUI::isSocketShow, 0);
    EXPECT_FALSE(SocketManager::IsConnect());
}

TEST_F(SocketSessionTest, SendsOfAFrameAreWrittenAtItsEndAfterItsPacket) {
    // Echo is off so that the only packet to arrive is the one sent on connect; echoed sends would
    // add to the recorded calls.
    test::GameServerProcess server(json{{"game_tcp", {{"echo", false}, {"on_connect", {{{"id", 1}, {"body", "hi"}}}}}}});
    ASSERT_TRUE(server.ok());
    ASSERT_TRUE(Connect(server.tcpHost, server.tcpPort, 1));
    // Connected and the packet waiting before the frame starts, so both are handed over in it.
    ASSERT_TRUE(test::WaitFor([] {
        auto* c = Client::Instance().socketClient();
        // State 1 is a connection that is made but not yet reported to the main thread.
        return c && c->connectState() == 1 && c->PendingPackets() == 1;
    }));
    // Id 8 is sent during the delivery and id 7 during the earlier update. The recorder therefore
    // sees one deferred send, and the server must get 7 before 8, both written in this same frame.
    Run(R"(onData = function() Quendra.SocketManager.SendMessage(8, "y", false) end)");
    GameObject::Create("sender")->AddComponent<SendOnce>()->id = 7;

    World::Get().Tick(1.0 / 60);
    const int64_t frame = Time::frameCount();
    ASSERT_EQ(Count("calls"), 1);
    EXPECT_EQ(Eval("calls[1].frame").ToInteger(), frame);
    EXPECT_EQ(Eval("calls[1].deferred").ToInteger(), 1);  // the update's send still waited for the packet
    EXPECT_EQ(Eval("calls[1].body").ToString(), "hi");
    EXPECT_TRUE(Eval("calls[1].sync").ToBoolean());
    EXPECT_EQ(Eval("calls[1].cmd").ToInteger(), 1);
    EXPECT_EQ(Client::Instance().DeferredSends(), 0u);
    ASSERT_TRUE(server.WaitForTcpPackets(2));
    EXPECT_EQ(server.TcpPackets(), (std::vector<std::string>{"7 1", "8 1"}));
}

TEST_F(SocketSessionTest, ConnectWhileConnectedDropsTheOldConnectionsDeferredSends) {
    test::GameServerProcess first(json{{"game_tcp", {{"silent", true}}}});
    test::GameServerProcess second(json{{"game_tcp", {{"silent", true}}}});
    ASSERT_TRUE(first.ok() && second.ok());
    ASSERT_TRUE(ConnectAndWait(first, 1));
    // No frame runs between this send and the next connect, so the packet is still queued when its
    // connection is replaced.
    SocketManager::SendMessage(5, {'a'}, false);
    EXPECT_EQ(Client::Instance().DeferredSends(), 1u);
    ASSERT_TRUE(Connect(second.tcpHost, second.tcpPort, 2));
    EXPECT_EQ(Client::Instance().DeferredSends(), 0u);
    ASSERT_TRUE(test::RunFramesUntil([&] { return Count("successes") == 2; }));
    EXPECT_EQ(Eval("successes[2]").ToInteger(), 2);
    SocketManager::SendMessage(6, {'b'}, false);
    World::Get().Tick(1.0 / 60);
    ASSERT_TRUE(second.WaitForTcpPackets(1));
    EXPECT_EQ(second.TcpPackets(), std::vector<std::string>{"6 1"});
    // Packet 5 went to neither server: the first received nothing and the second only "6 1".
    EXPECT_TRUE(first.TcpPackets().empty());
}

TEST_F(SocketSessionTest, DroppedSendsAndTheWaitIndicator) {
    // Not connected: dropped without a word, but the id is registered for good.
    LogCapture log;
    // The last argument registers the id with the wait indicator, and that happens even though the
    // message itself is dropped.
    SocketManager::SendMessage(4242, {}, true);
    EXPECT_EQ(NetWorkPanelUI::socketMsgId.count(4242), 1u);
    EXPECT_EQ(Client::Instance().DeferredSends(), 0u);
    World::Get().Tick(1.0 / 60);
    EXPECT_FALSE(log.ContainsPart("SendMessage"));

    test::GameServerProcess server(json{{"game_tcp", json::object()}});
    ASSERT_TRUE(server.ok());
    ASSERT_TRUE(ConnectAndWait(server, 1));
    // A registered id holds a socket wait until its reply comes.
    SocketManager::SendMessage(77, {'p', 'i', 'n', 'g'}, true);
    World::Get().Tick(1.0 / 60);
    EXPECT_EQ(NetWorkPanelUI::isSocketShow, 1);
    // The server echoes the message, and the echo carries the same id, which is what ends the
    // wait.
    ASSERT_TRUE(test::RunFramesUntil([&] { return Count("calls") == 1; }));
    EXPECT_EQ(Eval("calls[1].body").ToString(), "ping");
    EXPECT_EQ(Eval("calls[1].cmd").ToInteger(), 77);
    EXPECT_EQ(NetWorkPanelUI::isSocketShow, 0);

    // Queued while connected, disconnected by the end of the frame: dropped with the warning.
    SocketManager::SendMessage(9, {}, false);
    // Closing the socket directly leaves the message queued, so the loss is found at the end of
    // the frame and logged, unlike a send made with no connection.
    Client::Instance().socketClient()->CloseSocket();
    World::Get().Tick(1.0 / 60);
    EXPECT_TRUE(log.Contains("SendMessage 9"));
}

TEST_F(SocketSessionTest, AScriptMayStopTheConnectionFromItsDelivery) {
    test::GameServerProcess server(
        json{{"game_tcp", {{"on_connect", {{{"id", 1}, {"body", "a"}}, {{"id", 2}, {"body", "b"}}}}}}});
    ASSERT_TRUE(server.ok());
    // The stop comes from inside the hand-off of a packet, so the rest of that frame's network
    // step has to cope with a client that is gone.
    Run("onData = function() Quendra.SocketManager.Stop() end");
    ASSERT_TRUE(Connect(server.tcpHost, server.tcpPort, 1));
    ASSERT_TRUE(test::RunFramesUntil([&] { return Count("calls") == 1; }));
    // The second packet is on the wire or queued; with the client gone nothing can deliver it.
    World::Get().Tick(1.0 / 60);
    World::Get().Tick(1.0 / 60);
    EXPECT_EQ(Count("calls"), 1);
    EXPECT_FALSE(SocketManager::IsConnect());
    EXPECT_EQ(Client::Instance().socketClient(), nullptr);
}

TEST_F(SocketSessionTest, ResumePromptsAReconnectOnlyOnceScriptsRun) {
    // SetUp cleared the reset steps, so the network's pause step has to be registered here before
    // RunPause can reach it.
    NetPump::OpenSteps();
    struct Case {
        const char* name;
        bool started;
        bool paused;
        // How many times the scripts must be asked to reconnect.
        int again;
    };
    const Case cases[] = {
        {"resume before start", false, false, 0},
        {"pause", true, true, 0},
        {"resume", true, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Run("again = 0");
        // The flag matters only while RunPause runs; it is set back to true before the counter is
        // read.
        LuaManager::isStart = c.started;
        ResetSteps::RunPause(c.paused);
        LuaManager::isStart = true;
        EXPECT_EQ(Eval("again").ToInteger(), c.again);
    }
}

}  // namespace
}  // namespace quendra
