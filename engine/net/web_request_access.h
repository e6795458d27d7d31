// The loader threads' view of a request (internal to engine/net).
#pragma once

#include <memory>
#include <string>

#include "engine/net/web_request.h"

namespace quendra {

struct WebRequestAccess {
    static const WebRequestOptions& Options(const WebRequest& r) { return r.options_; }
    static bool DeliverResponse(WebRequest& r, long code, std::int64_t length) { return r.DeliverResponse(code, length); }
    static bool DeliverData(WebRequest& r, std::string_view bytes) { return r.DeliverData(bytes); }
    static void DeliverSent(WebRequest& r) { r.DeliverSent(); }
    static bool AbortRequested(const WebRequest& r) { return r.abortRequested(); }
    static bool ResponseSeen(const WebRequest& r) { return r.responseSeen(); }
    static void Finish(WebRequest& r, WebStatus status, long code, std::string error) {
        r.Finish(status, code, std::move(error));
    }
    // The caller counts the request as work itself (a session's owner holds its own count).
    static void ReleaseWork(WebRequest& r) { r.work_.Release(); }
    // Hands a request made with Make to the loader's threads, as WebRequest::Stream does.
    static void Submit(const std::shared_ptr<WebRequest>& r) { WebRequest::Submit(r); }
    // A request not yet handed to anyone (a session drives it itself).
    static std::shared_ptr<WebRequest> Make(std::string url, WebRequestOptions options, WebStreamSink sink) {
        return std::make_shared<WebRequest>(WebRequest::Token{}, std::move(url), std::move(options), std::move(sink));
    }
};

// True when the address goes to the HTTP library (http, https, or anything with webOnly).
bool ServedOverHttp(const std::string& url, const WebRequestOptions& options);

// Reads one file:// or jar:file:// source to its end (file thread; web_file_source.cpp).
void ServeFileRequest(WebRequest& request);

}  // namespace quendra
