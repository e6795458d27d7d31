// NetWorkHelper: request, response harvest on the main thread, and the 15-second retry.
#include "net/net_work_helper.h"

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace quendra {
namespace {

bool IsWebFailure(WebStatus s) {
    switch (s) {
        case WebStatus::ProtocolError:
        case WebStatus::ConnectFailure:
        case WebStatus::NameResolutionFailure:
        case WebStatus::ProxyNameResolutionFailure:
        case WebStatus::Timeout:
        case WebStatus::ReceiveFailure:
        case WebStatus::ConnectionClosed:
        case WebStatus::SendFailure:
        case WebStatus::RequestCanceled: return true;
        default: return false;
    }
}

void LogStageFailure(const char* stage, const WebRequest& request) {
    Log::Warning(stage);
    Log::Warning("Exception raised!");
    LogWebFailure(request);
}

}  // namespace

void LogWebFailure(const WebRequest& request) { LogWebFailure(request.status(), request.error()); }

void LogWebFailure(WebStatus status, const std::string& error) {
    if (IsWebFailure(status)) {
        Log::Warning("Message:" + error);
        Log::Warning(std::string("Status:") + WebStatusName(status));
    } else {
        Log::Warning("Source :WebRequest");
        Log::Warning("Message :" + error);
    }
}

void NetWorkHelper::Send(std::string _url, Callback _func, ResetUrl _resetGetUrl) {
    resetGetUrl = std::move(_resetGetUrl);
    Send(std::move(_url), std::move(_func));
}

void NetWorkHelper::Send(std::string _url, Callback _func) {
    if (!isFinish) {
        if (_func) _func(false, "");
        return;
    }
    reset();
    isFinish = false;
    SetAwaiting(true);
    info.clear();
    func = std::move(_func);
    url = std::move(_url);

    WebRequestOptions options;
    options.contentType = "application/json";
    options.timeoutMs = kTimeoutMs;
    options.keepAlive = false;
    auto request = WebRequest::Get(url, options);
    // A request that cannot even start stays "in flight" without one, so the retry takes over.
    if (request->isDone() && request->status() == WebStatus::UnsupportedScheme) {
        LogStageFailure("when request", *request);
        return;
    }
    m_Request = std::move(request);
    responseTaken_ = false;
    lastRealtime_ = Time::realtimeSinceStartup();
}

void NetWorkHelper::SetAwaiting(bool on) {
    // A retry's Send finds the hold already taken and keeps it, so there is no gap between two
    // tries.
    if (on && !awaiting_) awaiting_.emplace();
    if (!on) awaiting_.reset();
}

void NetWorkHelper::TakeResponse() {
    if (!m_Request || responseTaken_ || !m_Request->isDone()) return;
    // Set before the answer is judged, so a response is examined and logged once although Update
    // asks again each frame.
    responseTaken_ = true;
    if (m_Request->ok()) {
        // A refused answer leaves `info` empty, which Update treats as no answer; an accepted text
        // that is itself empty ends the same way.
        if (!accept || accept(m_Request->text())) info = m_Request->text();
    } else {
        LogStageFailure("when response", *m_Request);
    }
}

void NetWorkHelper::Update() {
    if (isFinish) return;
    TakeResponse();
    if (info.empty()) {
        // Real time: a fast-forwarded or slowed game clock must not make the server look slow.
        const double now = Time::realtimeSinceStartup();
        // A negative mark means there is no earlier step to measure from, so this pass only sets
        // it.
        if (lastRealtime_ >= 0) curTime += static_cast<float>(now - lastRealtime_);
        lastRealtime_ = now;
        if (curTime >= kRetrySeconds) {
            curTime = 0;
            Log::Info("retartSend login info");
            reset();
            // Send turns callers away while isFinish is false, so the flag is raised for the
            // retry's own Send, which lowers it again.
            isFinish = true;
            std::string next = resetGetUrl ? resetGetUrl() : url;
            Send(std::move(next), func);
        }
        return;
    }
    isFinish = true;
    SetAwaiting(false);
    // The callback may start the next request on this helper, or end its owner.
    Callback callback = func;
    std::string text = info;
    if (callback) callback(true, text);
}

void NetWorkHelper::reset() {
    if (m_Request) m_Request->Abort();
    m_Request.reset();
    responseTaken_ = false;
}

}  // namespace quendra
