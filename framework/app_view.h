// Developer overlay: shows the latest progress text of the update notifications.
#pragma once

#include <mutex>
#include <string>

#include "framework/base.h"

namespace quendra {

class AppView : public View {
    QUENDRA_COMPONENT(AppView)
public:
    void Awake() override;
    void OnNotification(const Message& message) override;  // any thread
    void OnGUI() override;
    std::string Text() const;
    // The label as last drawn.
    const std::string& DrawnText() const { return drawn_; }

private:
    mutable std::mutex mutex_;
    std::string message_;
    std::string drawn_;
};

}  // namespace quendra
