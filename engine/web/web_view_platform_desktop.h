// The desktop web view: pages fetched through the engine's web loader (http, https, file and
// jar addresses), with a browser's history.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/net/web_request.h"
#include "engine/web/web_view_platform.h"

namespace quendra {

class DesktopWebViewPlatform : public WebViewPlatform {
public:
    static constexpr long kTimeoutMs = 30000;
    static constexpr std::size_t kMaxPageBytes = 32u << 20;

    ~DesktopWebViewPlatform() override;

    void Load(const std::string& url) override;
    void Reload() override;
    void GoBack() override;
    void GoForward() override;
    void Stop() override;
    bool CanGoBack() const override { return index_ > 0; }
    bool CanGoForward() const override { return index_ + 1 < static_cast<int>(history_.size()); }
    // The loader keeps no pages between fetches: nothing to clean.
    void CleanCache() override {}

    std::optional<Finished> TakeFinished() override;
    bool loading() const override { return request_ != nullptr; }
    const std::string& currentUrl() const override;
    const std::string& pageText() const override { return text_; }

    const std::vector<std::string>& history() const { return history_; }
    int historyIndex() const { return index_; }

private:
    // Where a navigation lands in the history when its page has loaded.
    enum class Kind { New, Move, Reload };
    void Start(std::string url, Kind kind, int target);

    std::vector<std::string> history_;
    int index_ = -1;
    std::string text_;
    std::string lastRequested_;  // the latest navigation's address, loaded or not
    bool lastFailed_ = false;
    std::shared_ptr<WebRequest> request_;
    Kind kind_ = Kind::New;
    int target_ = -1;
};

}  // namespace quendra
