// Web view component: navigation through the platform view, the on-screen rectangle, closing.
#include "engine/web/web_view_component.h"

#include <algorithm>

#include "engine/core/component_registry.h"
#include "engine/core/world.h"

namespace quendra {

// Drives a web page laid over the screen. Navigation is forwarded to a platform object created
// with the component, while visibility, transition and margins are kept here as plain state. Each
// Update first refreshes the margins if the screen changed, then collects a finished navigation,
// shows the page if wanted and tells the handlers.
WebViewComponent::WebViewComponent() : platform_(WebViewPlatform::Make()) {}
WebViewComponent::~WebViewComponent() = default;

void WebViewComponent::Load() { platform_->Load(url); }
void WebViewComponent::Reload() { platform_->Reload(); }
void WebViewComponent::GoBack() { platform_->GoBack(); }
void WebViewComponent::GoForward() { platform_->GoForward(); }
void WebViewComponent::Stop() { platform_->Stop(); }
bool WebViewComponent::CanGoBack() const { return platform_->CanGoBack(); }
bool WebViewComponent::CanGoForward() const { return platform_->CanGoForward(); }
void WebViewComponent::CleanCache() { platform_->CleanCache(); }

bool WebViewComponent::Show(bool fade, Edge edge, float duration) {
    UpdateInsets();
    visible_ = true;
    transition_ = {fade, edge, duration};
    return true;
}

bool WebViewComponent::Hide(bool fade, Edge edge, float duration) {
    visible_ = false;
    transition_ = {fade, edge, duration};
    return true;
}

bool WebViewComponent::RequestClose() {
    bool allowed = false;
    // The call stands left of the || so that every handler runs even after one has allowed
    // closing; swapping the operands would skip the rest. With no handlers the view stays open.
    for (auto& [id, fn] : onShouldClose.Snapshot()) allowed = fn(*this) || allowed;
    if (!allowed) return false;
    Hide(false, Edge::None, 0);
    Stop();
    World::Get().Destroy(this);
    return true;
}

Rect WebViewComponent::frame() const {
    // Clamped because margins can exceed the screen: 800 wide with 500 left and 400 right gives 0,
    // not -100.
    const int w = std::max(0, Screen::width() - insets_.left - insets_.right);
    const int h = std::max(0, Screen::height() - insets_.top - insets_.bottom);
    return {static_cast<float>(insets_.left), static_cast<float>(insets_.top), static_cast<float>(w),
            static_cast<float>(h)};
}

void WebViewComponent::UpdateInsets() {
    // Records the values Update compares against; without this the handlers would be asked again
    // every frame.
    seenOrientation_ = Screen::orientation();
    seenWidth_ = Screen::width();
    seenHeight_ = Screen::height();
    // Starts at zero margins, which stand if no handler answers.
    Insets answer;
    for (auto& [id, fn] : onInsetsForOrientation.Snapshot()) answer = fn(*this, seenOrientation_);
    insets_ = answer;
}

void WebViewComponent::Start() {
    UpdateInsets();
    if (loadOnStart && !url.empty()) Load();
}

void WebViewComponent::Update() {
    if (Screen::orientation() != seenOrientation_ || Screen::width() != seenWidth_ || Screen::height() != seenHeight_)
        UpdateInsets();
    auto finished = platform_->TakeFinished();
    if (!finished) return;
    // Shown before the handlers run, so they already see visible() as true and current insets.
    if (finished->success && showOnLoadComplete && !visible_) Show(false, Edge::None, 0);
    // Handlers may destroy this view; the snapshot keeps them alive while they run.
    for (auto& [id, fn] : onLoadComplete.Snapshot()) fn(*this, finished->success, finished->error);
}

void WebViewComponent::OnDestroy() { platform_->Stop(); }

void RegisterWebViewComponents() {
    ComponentRegistry::Register<WebViewComponent>()
        .field("url", &WebViewComponent::url)
        .field("loadOnStart", &WebViewComponent::loadOnStart)
        .field("showOnLoadComplete", &WebViewComponent::showOnLoadComplete)
        .field("toolbarShown", &WebViewComponent::toolbarShown);
}

}  // namespace quendra
