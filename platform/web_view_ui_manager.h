// WebViewUIManager: opens a page in the web view of its object, inset by the scripts' margins,
// shows it only once it has loaded, and offers back, forward and reload.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/web/web_view_component.h"

namespace quendra::WebView {

class WebViewUIManager : public Component {
    QUENDRA_COMPONENT(WebViewUIManager)
public:
    static constexpr float kShowSeconds = 0.4f;

    Ref<WebViewComponent> _webView;  // null when closed
    std::string _errorMessage;       // the last load error, cleared by Init
    int aTop = 0, aLeft = 0, aBottom = 0, aRight = 0;

    void Init(const std::string& url, int top, int left, int bottom, int right);
    void GoForward();
    void GoBack();
    bool CanGoForward() const;
    bool CanGoBack() const;
    void ReLoad();

    void OnDestroy() override;

private:
    void Subscribe(WebViewComponent& view);
    void Unsubscribe(WebViewComponent& view);
    void OnLoadComplete(WebViewComponent& view, bool success, const std::string& errorMessage);
    bool OnShouldClose(WebViewComponent& view);
    WebViewComponent::Insets OnInsets(WebViewComponent& view, ScreenOrientation orientation) const;

    Ref<WebViewComponent> subscribed_;  // the view the handlers below are on
    int loadId_ = 0, closeId_ = 0, insetsId_ = 0;
};

}  // namespace quendra::WebView
