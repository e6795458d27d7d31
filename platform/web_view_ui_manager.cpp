// The scripts' web view manager.
#include "platform/web_view_ui_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace quendra::WebView {

// Runs one web page on this component's object: Init finds or adds the view, puts three handlers
// on it and starts the load, and OnLoadComplete later shows the page or keeps the error text.
// _webView is the page in use and turns null on close, while subscribed_ remembers which view
// holds the handlers, so they can still be taken off afterwards. Until Init has run, and after a
// close, the navigation methods do nothing.
void WebViewUIManager::Init(const std::string& url, int top, int left, int bottom, int right) {
    aTop = top;
    aLeft = left;
    aBottom = bottom;
    aRight = right;
    WebViewComponent* view = gameObject()->GetComponent<WebViewComponent>();
    if (!view) {
        view = gameObject()->AddComponent<WebViewComponent>();
        view->backgroundColor = Color(1, 1, 1, 0);
    }
    // A view found on the object (placed there by content) hears the handlers too, or its page
    // would never show.
    if (subscribed_.Get() != view) Subscribe(*view);
    _webView = view;
    view->url = url;
    view->loadOnStart = false;
    view->showOnLoadComplete = false;
    view->toolbarShown = false;
    // Cleared before Load, so an error reported during that call is not wiped.
    _errorMessage.clear();
    view->Load();
}

// The handlers capture this object and the three ids belong to one view. The old view must let go
// first, because its ids are overwritten here.
void WebViewUIManager::Subscribe(WebViewComponent& view) {
    if (WebViewComponent* old = subscribed_.Get()) Unsubscribe(*old);
    loadId_ = view.onLoadComplete.Add(
        [this](WebViewComponent& v, bool ok, const std::string& message) { OnLoadComplete(v, ok, message); });
    closeId_ = view.onShouldClose.Add([this](WebViewComponent& v) { return OnShouldClose(v); });
    insetsId_ = view.onInsetsForOrientation.Add(
        [this](WebViewComponent& v, ScreenOrientation o) { return OnInsets(v, o); });
    subscribed_ = &view;
}

void WebViewUIManager::Unsubscribe(WebViewComponent& view) {
    view.onLoadComplete.Remove(loadId_);
    view.onShouldClose.Remove(closeId_);
    view.onInsetsForOrientation.Remove(insetsId_);
    subscribed_ = nullptr;
}

void WebViewUIManager::GoForward() {
    if (WebViewComponent* v = _webView.Get()) {
        if (v->CanGoForward()) v->GoForward();
        Log::Info("向前");
    }
}

void WebViewUIManager::GoBack() {
    if (WebViewComponent* v = _webView.Get()) {
        if (v->CanGoBack()) v->GoBack();
        Log::Info("向后");
    }
}

bool WebViewUIManager::CanGoForward() const {
    const WebViewComponent* v = _webView.Get();
    return v && v->CanGoForward();
}

bool WebViewUIManager::CanGoBack() const {
    const WebViewComponent* v = _webView.Get();
    return v && v->CanGoBack();
}

void WebViewUIManager::ReLoad() {
    if (WebViewComponent* v = _webView.Get()) {
        v->Reload();
        Log::Info("刷新");
    }
}

void WebViewUIManager::OnLoadComplete(WebViewComponent& view, bool success, const std::string& errorMessage) {
    if (success) {
        view.Show(false, WebViewComponent::Edge::None, kShowSeconds);
        return;
    }
    Log::Error("Something wrong in webview loading: " + errorMessage);
    _errorMessage = errorMessage;
}

// Refuses for a view that is not the current one. The handlers stay on after a close, until
// OnDestroy or a move to another view.
bool WebViewUIManager::OnShouldClose(WebViewComponent& view) {
    if (&view != _webView.Get()) return false;
    _webView = nullptr;
    return true;
}

// The margins are read at each call, so a repeated Init changes them without subscribing again.
// Init(url, 10, 20, 30, 40) gives {10, 20, 30, 40} in either orientation.
WebViewComponent::Insets WebViewUIManager::OnInsets(WebViewComponent&, ScreenOrientation) const {
    return {aTop, aLeft, aBottom, aRight};
}

void WebViewUIManager::OnDestroy() {
    if (WebViewComponent* v = _webView.Get()) {
        v->Hide(false, WebViewComponent::Edge::None, kShowSeconds);
        v->CleanCache();
        // Before the destroy, which may take effect at once (outside a frame).
        Unsubscribe(*v);
        _webView = nullptr;
        World::Get().Destroy(v);
    } else if (WebViewComponent* s = subscribed_.Get()) {
        // Reached after a close: _webView is null, but the handlers still point at this object.
        Unsubscribe(*s);
    }
}

}  // namespace quendra::WebView
