// Request records and web statuses.
#include "net/http_struct_data.h"

namespace quendra {

// Turns web statuses into names and script-side codes, and settles how a request ends. Raise and
// RaiseReceived compete to set the final state: the first to take the lock while the request is
// unfinished wins, and later ones return false and change nothing. The outcome's data is stored
// before the state is published, so a reader that sees the state through State can read the data.
const char* WebExceptionStatusName(WebExceptionStatus status) {
    switch (status) {
        case WebExceptionStatus::Success: return "Success";
        case WebExceptionStatus::NameResolutionFailure: return "NameResolutionFailure";
        case WebExceptionStatus::ConnectFailure: return "ConnectFailure";
        case WebExceptionStatus::ReceiveFailure: return "ReceiveFailure";
        case WebExceptionStatus::SendFailure: return "SendFailure";
        case WebExceptionStatus::PipelineFailure: return "PipelineFailure";
        case WebExceptionStatus::RequestCanceled: return "RequestCanceled";
        case WebExceptionStatus::ProtocolError: return "ProtocolError";
        case WebExceptionStatus::ConnectionClosed: return "ConnectionClosed";
        case WebExceptionStatus::TrustFailure: return "TrustFailure";
        case WebExceptionStatus::SecureChannelFailure: return "SecureChannelFailure";
        case WebExceptionStatus::ServerProtocolViolation: return "ServerProtocolViolation";
        case WebExceptionStatus::KeepAliveFailure: return "KeepAliveFailure";
        case WebExceptionStatus::Pending: return "Pending";
        case WebExceptionStatus::Timeout: return "Timeout";
        case WebExceptionStatus::ProxyNameResolutionFailure: return "ProxyNameResolutionFailure";
        case WebExceptionStatus::UnknownError: return "UnknownError";
        case WebExceptionStatus::MessageLengthLimitExceeded: return "MessageLengthLimitExceeded";
        case WebExceptionStatus::CacheEntryNotFound: return "CacheEntryNotFound";
        case WebExceptionStatus::RequestProhibitedByCachePolicy: return "RequestProhibitedByCachePolicy";
        case WebExceptionStatus::RequestProhibitedByProxy: return "RequestProhibitedByProxy";
    }
    // Reached only by a number outside the enum, since each enumerator returns above.
    return "UnknownError";
}

// Maps case by case, so neither enum depends on the other's numbering.
std::optional<WebExceptionStatus> WebExceptionStatusFor(WebStatus status) {
    using S = WebExceptionStatus;
    switch (status) {
        case WebStatus::Pending: return S::Pending;
        case WebStatus::Success: return S::Success;
        case WebStatus::ProtocolError: return S::ProtocolError;
        case WebStatus::ConnectFailure: return S::ConnectFailure;
        case WebStatus::NameResolutionFailure: return S::NameResolutionFailure;
        case WebStatus::ProxyNameResolutionFailure: return S::ProxyNameResolutionFailure;
        case WebStatus::Timeout: return S::Timeout;
        case WebStatus::ReceiveFailure: return S::ReceiveFailure;
        case WebStatus::ConnectionClosed: return S::ConnectionClosed;
        case WebStatus::SendFailure: return S::SendFailure;
        case WebStatus::TrustFailure: return S::TrustFailure;
        case WebStatus::SecureChannelFailure: return S::SecureChannelFailure;
        case WebStatus::ServerProtocolViolation: return S::ServerProtocolViolation;
        case WebStatus::MessageLengthLimitExceeded: return S::MessageLengthLimitExceeded;
        case WebStatus::RequestCanceled: return S::RequestCanceled;
        case WebStatus::UnknownError: return S::UnknownError;
        // No web exception status matches these three, so the caller gets an empty result instead
        // of a code.
        case WebStatus::FileError:
        case WebStatus::UnsupportedScheme:
        case WebStatus::SetupFailure: return std::nullopt;
    }
    return S::UnknownError;
}

// Calls for the same request must pass the same mutex, because the check and the change below have
// to act as one step.
bool HttpStructData::Raise(std::mutex& lock, int to, std::optional<WebError> web, std::optional<OtherError> other) {
    std::lock_guard guard(lock);
    const int current = state.load(std::memory_order_relaxed);
    // Refuses a finished request and any step that isn't upward. From kQueued (-1) a move to
    // kSendFailed (1) passes; after kTimedOut (3) a late kReplyFailed (2) is refused, and so is a
    // repeated kWaiting (0).
    if (current > kWaiting || current >= to) return false;
    if (web) e = std::move(web);
    if (other) se = std::move(other);
    // The release store pairs with the acquire load in State and must stay after the error writes;
    // otherwise a reader could see the final state without its error.
    state.store(to, std::memory_order_release);
    HandOff::Notify();
    return true;
}

// Stores the body under the same lock as the state change, which Raise can't do because it takes
// no reply.
bool HttpStructData::RaiseReceived(std::mutex& lock, std::vector<std::uint8_t> reply) {
    std::lock_guard guard(lock);
    // A reply that comes after a time-out or failure stops here, and realData is left untouched.
    if (state.load(std::memory_order_relaxed) > kWaiting) return false;
    realData = std::move(reply);
    state.store(kReceived, std::memory_order_release);
    HandOff::Notify();
    return true;
}

}  // namespace quendra
