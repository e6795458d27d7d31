// WebViewComponent: a web page laid over the screen as a rectangle inset from its edges, shown
// and hidden with a transition the renderer can draw, loading through its platform view.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/web/web_view_platform.h"

namespace quendra {

// Handlers by subscription number; a handler may remove itself (or others) while being called.
template <class Sig>
class WebViewEvent;
template <class R, class... A>
class WebViewEvent<R(A...)> {
public:
    using Fn = std::function<R(A...)>;
    int Add(Fn fn) {
        handlers_.push_back({++last_, std::move(fn)});
        return last_;
    }
    void Remove(int id) { std::erase_if(handlers_, [id](const auto& h) { return h.first == id; }); }
    std::size_t size() const { return handlers_.size(); }
    // Every handler's answer, in subscription order.
    std::vector<std::pair<int, Fn>> Snapshot() const { return handlers_; }

private:
    std::vector<std::pair<int, Fn>> handlers_;
    int last_ = 0;
};

class WebViewComponent : public Component {
    QUENDRA_COMPONENT(WebViewComponent)
public:
    enum class Edge { None, Top, Left, Bottom, Right };
    struct Insets {
        int top = 0, left = 0, bottom = 0, right = 0;
        bool operator==(const Insets&) const = default;
    };
    struct Transition {
        bool fade = false;
        Edge edge = Edge::None;
        float duration = 0;
        bool operator==(const Transition&) const = default;
    };

    WebViewComponent();
    ~WebViewComponent() override;

    std::string url;
    bool loadOnStart = true;          // load `url` before the first frame
    bool showOnLoadComplete = true;   // show as soon as a page has loaded
    bool toolbarShown = true;
    Color backgroundColor = Color::white();

    // (view, success, error): after every navigation, on the main thread.
    WebViewEvent<void(WebViewComponent&, bool, const std::string&)> onLoadComplete;
    // (view) -> whether the view may close; it closes when one handler allows it.
    WebViewEvent<bool(WebViewComponent&)> onShouldClose;
    // (view, orientation) -> the margins from the screen edges; the last handler's answer counts,
    // none gives no margins. Asked when shown and whenever the screen turns or changes size.
    WebViewEvent<Insets(WebViewComponent&, ScreenOrientation)> onInsetsForOrientation;

    // Loads `url`.
    void Load();
    void Reload();
    void GoBack();
    void GoForward();
    void Stop();
    bool CanGoBack() const;
    bool CanGoForward() const;
    void CleanCache();

    // Always succeeds here; a device may refuse while a transition runs.
    bool Show(bool fade, Edge edge, float duration);
    bool Hide(bool fade, Edge edge, float duration);
    // The user closed the page: when a handler allows it the view hides and destroys itself. True
    // when it closes.
    bool RequestClose();

    bool visible() const { return visible_; }
    const Transition& lastTransition() const { return transition_; }
    const Insets& insets() const { return insets_; }
    // Where the page lies on the screen, in pixels from the top-left corner.
    Rect frame() const;
    bool loading() const { return platform_->loading(); }
    const std::string& currentUrl() const { return platform_->currentUrl(); }
    const std::string& pageText() const { return platform_->pageText(); }
    WebViewPlatform& platform() { return *platform_; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void UpdateInsets();

    std::unique_ptr<WebViewPlatform> platform_;
    bool visible_ = false;
    Transition transition_;
    Insets insets_;
    ScreenOrientation seenOrientation_ = ScreenOrientation::AutoRotation;
    int seenWidth_ = -1, seenHeight_ = -1;
};

// Registers the component type and its template fields.
void RegisterWebViewComponents();

}  // namespace quendra
