// Script exports of the net subsystem: the wire encodings (the byte buffer, the cipher helpers),
// the wait indicator, the server configuration, the socket session and the HTTP request queue.
#include "net/exports.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/lua/binding.h"
#include "framework/sbcode.h"
#include "framework/util.h"
#include "net/byte_buffer.h"
#include "net/client.h"
#include "net/common_use_config.h"
#include "net/http_temp.h"
#include "net/net_work_config.h"
#include "net/net_work_msg.h"
#include "net/net_work_panel_ui.h"
#include "net/socket_manager.h"
#include "net/zu_ridozi.h"
#include "scripting/lua_helper.h"

namespace quendra {
namespace {

// A failed read or write raises a script error naming the operation (the buffer says why).
template <class T>
T Must(ByteBuffer& b, std::optional<T> v) {
    // LastError() is read only here, after the operation has run as the call's second argument, so
    // the text belongs to this failure. Reads and ToBytes land in this overload because they give
    // an optional, which does not convert to bool by itself.
    if (!v) throw std::runtime_error(b.LastError());
    return *v;
}
void Must(ByteBuffer& b, bool ok) {
    // The overload for writes and Flush, which report plain success or failure and have no value
    // to hand back.
    if (!ok) throw std::runtime_error(b.LastError());
}

// An empty type for the binding to hang the script class on. It gets static functions only and no
// constructor.
struct SBCODETag {};

// Scripts reach files of the game's own folders only: the data folder, and for reading the
// packaged content too.
bool InsideFolders(const std::string& path, bool write) {
    // Refuses two dots anywhere in the path, so a prefix match below cannot be undone by climbing
    // out again. A plain name such as "a..b" is refused as well.
    if (path.find("..") != std::string::npos) return false;
    // Writing leaves the data folder as the only root; reading adds the packaged content, so a
    // path there can be read but not scrambled.
    std::vector<std::string> roots{Util::DataPath()};
    if (!write) roots.push_back(Util::AppContentPath());
    // The comparison is on text: a path must start with a root exactly as Util spells it and be
    // longer than it. With a root "/game/data/", "/game/data/a.lua" passes, while the root itself
    // and the relative "a.lua" do not.
    for (const std::string& root : roots)
        if (path.size() > root.size() && path.compare(0, root.size(), root) == 0) return true;
    return false;
}

size_t BufferLength(ByteBuffer& b) {
    if (b.IsReader()) return b.Position() + b.Remaining();
    auto bytes = b.ToBytes();
    return bytes ? bytes->size() : 0;
}

// Copies the bytes into a string, zero bytes included. Nothing and an empty vector both come out
// as an empty string, so callers that must tell them apart test the optional first.
std::string Bytes(std::optional<std::vector<std::uint8_t>> v) { return v ? std::string(v->begin(), v->end()) : std::string(); }

}  // namespace

// LuaHelper is the scripting folder's; the byte-buffer callback needs this folder's buffer.
static void OpenLuaHelperParts(LuaState& L) {
    Class<LuaHelperTag>(L, "Quendra", "LuaHelper")
        .staticFunction("OnCallLuaFunc",
                        [](ByteBuffer* data, LuaFunction func) {
                            if (!func.IsNull()) {
                                (void)func.Call(LuaValue::Borrow(data));
                                func.Dispose();
                            }
                            if (data) Log::Warning("OnCallLuaFunc length:>>" + std::to_string(BufferLength(*data)));
                        });
}

static void OpenWireEncodings(LuaState& L) {
    Class<ByteBuffer>(L, "Quendra", "ByteBuffer")
        .constructor<>()
        .constructor<std::string_view>()
        .method("WriteByte", [](ByteBuffer& b, int v) { Must(b, b.WriteByte(v)); })
        .method("WriteShort", [](ByteBuffer& b, int v) { Must(b, b.WriteShort(v)); })
        .method("WriteInt", [](ByteBuffer& b, int v) { Must(b, b.WriteInt(v)); })
        .method("WriteLong", [](ByteBuffer& b, double v) { Must(b, b.WriteLong(static_cast<int64_t>(v))); })
        .method("WriteFloat", [](ByteBuffer& b, float v) { Must(b, b.WriteFloat(v)); })
        .method("WriteDouble", [](ByteBuffer& b, double v) { Must(b, b.WriteDouble(v)); })
        .method("WriteString", [](ByteBuffer& b, std::string_view v) { Must(b, b.WriteString(v)); })
        .method("WriteBytes", [](ByteBuffer& b, std::string_view v) { Must(b, b.WriteBytes(v)); })
        .method("WriteBuffer", [](ByteBuffer& b, std::string_view v) { Must(b, b.WriteBuffer(v)); })
        .method("WriteBufferNoLength", [](ByteBuffer& b, std::string_view v) { Must(b, b.WriteBufferNoLength(v)); })
        .method("ReadByte", [](ByteBuffer& b) { return Must(b, b.ReadByte()); })
        .method("ReadShort", [](ByteBuffer& b) { return Must(b, b.ReadShort()); })
        .method("ReadInt", [](ByteBuffer& b) { return Must(b, b.ReadInt()); })
        .method("ReadLong", [](ByteBuffer& b) { return static_cast<double>(Must(b, b.ReadLong())); })
        .method("ReadFloat", [](ByteBuffer& b) { return Must(b, b.ReadFloat()); })
        .method("ReadDouble", [](ByteBuffer& b) { return Must(b, b.ReadDouble()); })
        .method("ReadString", [](ByteBuffer& b) { return Must(b, b.ReadString()); })
        .method("ReadStringWithLen", [](ByteBuffer& b, int n) { return Must(b, b.ReadStringWithLen(n)); })
        .method("ReadBytes", [](ByteBuffer& b) { return Must(b, b.ReadBytes()); })
        .method("ReadBuffer", [](ByteBuffer& b) { return Must(b, b.ReadBuffer()); })
        .method("ReadAllBuffer", [](ByteBuffer& b) { return Must(b, b.ReadAllBuffer()); })
        .method("ToBytes", [](ByteBuffer& b) { return Must(b, b.ToBytes()); })
        .method("Flush", [](ByteBuffer& b) { Must(b, b.Flush()); })
        .method("Close", &ByteBuffer::Close)
        .property("Remaining", [](const ByteBuffer& b) { return static_cast<double>(b.Remaining()); });

    Class<SBCODETag>(L, "Quendra", "SBCODE")
        .staticFunction("BytesToHex", [](std::string_view d) { return SBCODE::BytesToHex(d); })
        .staticFunction("EncryptText", [](std::string_view t) { return SBCODE::EncryptText(t); })
        .staticFunction("DecryptText", [](std::string_view t) { return SBCODE::DecryptText(t); })
        .staticFunction("CheckFileNameLegitimate", [](std::string_view t) { return SBCODE::CheckFileNameLegitimate(t); })
        .staticFunction("ScrambleBuffer", [](std::string d) { return SBCODE::ScrambleBuffer(d); })
        .staticFunction("ScrambleBytes", [](std::string d) { return SBCODE::ScrambleBytes(d); })
        .staticFunction("HexToBytes",
                        [](std::string_view t) -> std::optional<std::string> {
                            auto bytes = SBCODE::HexToBytes(t);
                            if (!bytes) return std::nullopt;
                            return Bytes(std::move(bytes));
                        })
        // False (logged) when the file cannot be scrambled or lies outside the data folder.
        .staticFunction("ScrambleFile",
                        [](const std::string& path) {
                            if (!InsideFolders(path, true)) {
                                Log::Error("ScrambleFile: not a file of the data folder: " + path);
                                return false;
                            }
                            return SBCODE::ScrambleFile(path);
                        })
        .staticFunction("ReadFileBytes", [](const std::string& name) -> std::optional<std::string> {
            if (!InsideFolders(name, false)) {
                Log::Error("ReadFileBytes: not a file of the game's folders: " + name);
                return std::nullopt;
            }
            auto bytes = SBCODE::ReadFileBytes(name);
            if (!bytes) return std::nullopt;
            return Bytes(std::move(bytes));
        });
}



static void OpenNetWorkPanel(LuaState& L) {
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


namespace {

// A static variable as a script property, read and write.
template <class B, class V>
void Var(B& builder, const char* name, V* var) {
    builder.staticProperty(name, [var] { return *var; }, [var](V v) { *var = std::move(v); });
}

// Fixed-size arrays cross as tables: the entries given (1..N) replace those entries, the rest stay.
template <class B, class V, size_t N>
void FixedArray(B& builder, const char* name, std::array<V, N>* array) {
    builder.staticProperty(
        name, [array] { return std::vector<V>(array->begin(), array->end()); },
        [array, name](std::vector<V> values) {
            if (values.size() > N) {
                throw std::runtime_error(std::string(name) + " holds " + std::to_string(N) + " entries, not " +
                                         std::to_string(values.size()));
            }
            std::copy(values.begin(), values.end(), array->begin());
        });
}

}  // namespace

static void OpenNetConfig(LuaState& L) {
    Class<NetWorkConfig> net(L, "Quendra", "NetWorkConfig");
    FixedArray(net, "server_urls", &NetWorkConfig::server_urls);
    Var(net, "mainLines", &NetWorkConfig::mainLines);
    Var(net, "pvpLines", &NetWorkConfig::pvpLines);
    FixedArray(net, "serverSocket_urls", &NetWorkConfig::serverSocket_urls);
    FixedArray(net, "serverSocket_ports", &NetWorkConfig::serverSocket_ports);
    Var(net, "timeOut", &NetWorkConfig::timeOut);
    Var(net, "token", &NetWorkConfig::token);
    Var(net, "macAddress", &NetWorkConfig::macAddress);
    Var(net, "socketHeartTime", &NetWorkConfig::socketHeartTime);
    net.staticFunction("SetToken", [](std::string t) { NetWorkConfig::SetToken(std::move(t)); })
        .staticFunction("SetLoginADS", &NetWorkConfig::SetLoginADS)
        .staticFunction("switchLine", &NetWorkConfig::switchLine);

    Class<CommonUseConfig> common(L, "Quendra", "CommonUseConfig");
    Var(common, "UID", &CommonUseConfig::UID);
    Var(common, "VersionCode", &CommonUseConfig::VersionCode);
    Var(common, "PlatformId", &CommonUseConfig::PlatformId);
    Var(common, "PlatformUID", &CommonUseConfig::PlatformUID);
    Var(common, "channelUID", &CommonUseConfig::channelUID);
    Var(common, "ChannelId", &CommonUseConfig::ChannelId);
    Var(common, "PushRegisterId", &CommonUseConfig::PushRegisterId);
    Var(common, "HideLoadingIOS", &CommonUseConfig::HideLoadingIOS);
    Var(common, "updateUrl", &CommonUseConfig::updateUrl);
    Var(common, "timestamp", &CommonUseConfig::timestamp);
    Var(common, "everyParam", &CommonUseConfig::everyParam);
    Var(common, "WebUrl", &CommonUseConfig::WebUrl);
    Var(common, "serverId", &CommonUseConfig::serverId);
    // Absent (nil) until the login-server list arrives.
    common
        .staticProperty(
            "WebUrls",
            []() -> std::optional<std::vector<std::string>> {
                if (CommonUseConfig::WebUrls.empty()) return std::nullopt;
                return CommonUseConfig::WebUrls;
            },
            [](std::optional<std::vector<std::string>> urls) { CommonUseConfig::WebUrls = urls ? std::move(*urls) : std::vector<std::string>{}; })
        .staticProperty("UpdateUrl", [] { return CommonUseConfig::UpdateUrl; })
        .staticProperty("LoginUrl", [] { return CommonUseConfig::LoginUrl; })
        .staticProperty("UpdateURI", [] { return CommonUseConfig::UpdateURI(); })
        .staticProperty("SERVER_ADDR", [] { return CommonUseConfig::SERVER_ADDR(); });

    // A failed fetch raises a script error with the reason.
    Class<HttpTemp>(L, "Quendra", "HttpTemp").staticFunction("SendFight", [](std::string url) {
        std::string error;
        auto buffer = HttpTemp::SendFight(url, error);
        if (!buffer) throw std::runtime_error(error);
        return std::move(*buffer);
    });
}


namespace {

using ByteVec = std::vector<std::uint8_t>;
using Variv::Net::Client;

// A text that is not an address reaches the calling script as an error, as the connect's caller
// expects; the old connection is already closed by then.
void MustConnect(bool ok, const std::string& error) {
    if (!ok) throw std::runtime_error(error);
}

}  // namespace

static void OpenSocket(LuaState& L) {
    Class<SocketManager>(L, "Quendra", "SocketManager")
        .staticFunction("Connect",
                        [](const std::string& ip, std::uint16_t port, int connectCmd, bool isHost) {
                            std::string error;
                            bool ok = SocketManager::Connect(ip, port, connectCmd, isHost, error);
                            MustConnect(ok, error);
                        })
        .staticFunction("SendMessage",
                        [](int msgID, std::optional<ByteVec> data, std::optional<bool> isShow) {
                            SocketManager::SendMessage(msgID, data.value_or(ByteVec{}), isShow.value_or(false));
                        })
        .staticFunction("IsConnect", &SocketManager::IsConnect)
        .staticFunction("Stop", &SocketManager::Stop)
        .staticFunction("OnApplicationPause", &SocketManager::OnApplicationPause);

    Class<Client>(L, "Variv.Net", "Client")
        .staticProperty("Instance", [] { return &Client::Instance(); })
        .method("Init", &Client::Init)
        .method("Connect",
                [](Client& c, const std::string& ip, std::uint16_t port, int connectCmd, bool isHost) {
                    std::string error;
                    bool ok = c.Connect(ip, port, connectCmd, isHost, error);
                    MustConnect(ok, error);
                })
        .method("SendMessage",
                [](Client& c, int msgID, std::optional<ByteVec> data) { return c.SendMessage(msgID, data.value_or(ByteVec{})); })
        .method("_SendMessage",
                [](Client& c, int msgID, std::optional<ByteVec> data) { return c._SendMessage(msgID, data.value_or(ByteVec{})); })
        .method("IsConnected", &Client::IsConnected)
        .method("Close", &Client::Close)
        .method("Destroy", &Client::Destroy)
        .method("AddPacket",
                [](Client& c, int id, std::optional<ByteVec> body) {
                    c.AddPacket(Protocol::Packet(id, body.value_or(ByteVec{})));
                })
        .field("m_ConnectCmd", &Client::m_ConnectCmd);

    Class<ZURidozi>(L, "Quendra", "ZURidozi")
        .staticFunction("act", [](int cmd, std::optional<ByteVec> data, int serverId, std::optional<bool> isShow) {
            ZURidozi::act(cmd, data.value_or(ByteVec{}), serverId, isShow.value_or(false));
        });

    Class<NetWorkMsg>(L, "Quendra", "NetWorkMsg")
        .staticProperty("Instance", [] { return &NetWorkMsg::Instance(); })
        .method("act",
                [](NetWorkMsg& m, int cmd, std::optional<ByteVec> data, int serverId, std::optional<bool> isShow) {
                    m.act(cmd, data.value_or(ByteVec{}), serverId, isShow.value_or(false));
                })
        .method("Reset", &NetWorkMsg::Reset)
        .method("ConnectSocket",
                [](NetWorkMsg& m, int connectCmd, bool isHost) {
                    std::string error;
                    bool ok = m.ConnectSocket(connectCmd, isHost, error);
                    MustConnect(ok, error);
                })
        .method("sendSocketConnectResult", [](NetWorkMsg& m, int error, int connectCmd) {
            m.sendSocketConnectResult(static_cast<SocketBase::SocketError>(error), connectCmd);
        });
}

void open_net(LuaState& L) {
    OpenLuaHelperParts(L);
    OpenWireEncodings(L);
    OpenNetWorkPanel(L);
    OpenNetConfig(L);
    OpenSocket(L);
}

}  // namespace quendra
