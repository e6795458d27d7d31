// Desktop web view pages and history.
#include "engine/web/web_view_platform_desktop.h"

namespace quendra {
namespace {
// Runs one navigation at a time and records it only when its page arrives. Load, Reload, GoBack
// and GoForward go through Start, which replaces the pending request and notes where the page will
// land; the owner then polls TakeFinished, which updates the history position and page text on
// success. Until then currentUrl and pageText describe the previously loaded page.
WebViewPlatform::Factory& CurrentFactory() {
    static WebViewPlatform::Factory factory;
    return factory;
}
}  // namespace

std::unique_ptr<WebViewPlatform> WebViewPlatform::Make() {
    if (auto& f = CurrentFactory()) return f();
    return std::make_unique<DesktopWebViewPlatform>();
}

void WebViewPlatform::SetFactory(Factory factory) { CurrentFactory() = std::move(factory); }

DesktopWebViewPlatform::~DesktopWebViewPlatform() { Stop(); }

const std::string& DesktopWebViewPlatform::currentUrl() const {
    static const std::string none;
    return index_ >= 0 ? history_[index_] : none;
}

void DesktopWebViewPlatform::Start(std::string url, Kind kind, int target) {
    Stop();
    WebRequestOptions options;
    options.timeoutMs = kTimeoutMs;
    options.maxReplyBytes = kMaxPageBytes;
    // Copied before the address is moved into Get below; Reload needs it if this navigation fails.
    lastRequested_ = url;
    lastFailed_ = false;
    kind_ = kind;
    target_ = target;
    request_ = WebRequest::Get(std::move(url), options);
}

void DesktopWebViewPlatform::Load(const std::string& url) { Start(url, Kind::New, -1); }

void DesktopWebViewPlatform::Reload() {
    // After a failed navigation reloading tries it again, as a browser's error page does.
    if (lastFailed_)
        Start(lastRequested_, kind_, target_);
    else if (index_ >= 0)
        Start(history_[index_], Kind::Reload, index_);
}

void DesktopWebViewPlatform::GoBack() {
    if (CanGoBack()) Start(history_[index_ - 1], Kind::Move, index_ - 1);
}

void DesktopWebViewPlatform::GoForward() {
    if (CanGoForward()) Start(history_[index_ + 1], Kind::Move, index_ + 1);
}

void DesktopWebViewPlatform::Stop() {
    if (request_) request_->Abort();
    request_.reset();
}

std::optional<WebViewPlatform::Finished> DesktopWebViewPlatform::TakeFinished() {
    if (!request_ || !request_->isDone()) return std::nullopt;
    // Taking the request out makes loading() false and lets each navigation be reported once.
    auto request = std::move(request_);
    Finished f{request->url(), request->ok(), request->ok() ? std::string() : request->error()};
    lastFailed_ = !f.success;
    // A failure leaves the history, the position and the text of the last loaded page as they
    // were.
    if (!f.success) return f;
    text_ = request->text();
    switch (kind_) {
        case Kind::New:
            // Drops the entries ahead of the current one: with a, b, c and index_ 1, loading d
            // gives a, b, d and index_ 2. On an empty history index_ is -1, so this resizes to 0.
            history_.resize(static_cast<std::size_t>(index_ + 1));
            history_.push_back(f.url);
            index_ = static_cast<int>(history_.size()) - 1;
            break;
        case Kind::Move:
        case Kind::Reload: index_ = target_; break;
    }
    return f;
}

}  // namespace quendra
