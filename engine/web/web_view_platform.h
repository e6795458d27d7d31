// The in-app web view's platform: how one view fetches pages and walks its history. A device
// provides its own; the desktop one fetches through the engine's web loader.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quendra {

class WebViewPlatform {
public:
    virtual ~WebViewPlatform() = default;

    // How a navigation ended; `url` is the address it was for.
    struct Finished {
        std::string url;
        bool success = false;
        std::string error;  // why it failed; empty on success
    };

    // Main thread. Each starts a navigation and cancels one still loading (its end is never
    // reported). A new address enters the history once it has loaded; back and forward move
    // through the history once the page they go to has loaded.
    virtual void Load(const std::string& url) = 0;
    virtual void Reload() = 0;
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    virtual void Stop() = 0;
    virtual bool CanGoBack() const = 0;
    virtual bool CanGoForward() const = 0;
    virtual void CleanCache() = 0;

    // Main thread, once a frame: the navigation that ended since the last call, if any.
    [[nodiscard]] virtual std::optional<Finished> TakeFinished() = 0;
    virtual bool loading() const = 0;
    // The page on show (empty before the first load) and its text.
    virtual const std::string& currentUrl() const = 0;
    virtual const std::string& pageText() const = 0;

    // A new platform view for each web view component; the desktop one unless a device set its own.
    using Factory = std::function<std::unique_ptr<WebViewPlatform>()>;
    static std::unique_ptr<WebViewPlatform> Make();
    // Null puts the desktop one back.
    static void SetFactory(Factory factory);
};

}  // namespace quendra
