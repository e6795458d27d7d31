// NetWorkHelper: one text GET at a time with endless retry, pumped every frame by its owner
// (the loading screen asks the login servers with it before any script runs).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/hand_off.h"
#include "engine/net/web_request.h"
#include "framework/http_scramble.h"

namespace quendra {

// Logs why a request failed: "Message:" and "Status:" lines for a failure of the web
// conversation, "Source :" and "Message :" lines for any other.
void LogWebFailure(const WebRequest& request);
void LogWebFailure(WebStatus status, const std::string& error);

class NetWorkHelper {
public:
    using Callback = std::function<void(bool ok, const std::string& text)>;
    using ResetUrl = std::function<std::string()>;
    // Main thread: false for an answer that is no use (it should say why in the log).
    using Accept = std::function<bool(const std::string& text)>;

    static constexpr int eLength = HttpScramble::eLength;
    static DeploySettings::Key encryption() { return HttpScramble::encryption(); }
    static std::string& ScrambleBytes(std::string& data) { return HttpScramble::ScrambleBytes(data); }

    static constexpr double kRetrySeconds = 15;
    static constexpr long kTimeoutMs = 15000;

    NetWorkHelper() = default;
    ~NetWorkHelper() { reset(); }
    NetWorkHelper(const NetWorkHelper&) = delete;
    NetWorkHelper& operator=(const NetWorkHelper&) = delete;

    // Keeps `_resetGetUrl` for the retries, then Send(_url, _func).
    void Send(std::string _url, Callback _func, ResetUrl _resetGetUrl);
    // With a request in flight, answers _func(false, "") at once and changes nothing.
    void Send(std::string _url, Callback _func);
    // Main thread, every frame: the only place the callback runs.
    void Update();
    // Aborts and drops the request in flight.
    void reset();

    // The request in flight (its response and body reader are part of it); null after reset.
    std::shared_ptr<WebRequest> m_Request;
    Callback func;
    ResetUrl resetGetUrl;
    // An answer this refuses counts as a failed try: the 15-second retry goes on. None: any
    // non-empty answer is taken.
    Accept accept;
    float curTime = 0;  // real seconds waited for the request in flight
    std::string info;
    bool isFinish = true;
    std::string url;

private:
    void TakeResponse();
    bool responseTaken_ = false;
    double lastRealtime_ = -1;  // Time::realtimeSinceStartup() at the last step of curTime
    // Held from Send until the answer is delivered, the retry's real-time waits included.
    void SetAwaiting(bool on);
    std::optional<HandOff::Work> awaiting_;
};

}  // namespace quendra
