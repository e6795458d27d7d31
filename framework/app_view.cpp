// Developer overlay.
#include "framework/app_view.h"

#include <any>

#include "framework/noti_const.h"

namespace quendra {
namespace {
// Keeps the latest text of these update notifications for the overlay. Awake subscribes,
// OnNotification stores the text under the mutex from whichever thread sends it, and OnGUI copies
// it into `drawn_`.
const std::vector<std::string> kNames = {NotiConst::UPDATE_MESSAGE, NotiConst::UPDATE_EXTRACT,
                                         NotiConst::UPDATE_DOWNLOAD, NotiConst::UPDATE_PROGRESS};

// Pointer any_cast gives null on a type mismatch, so the types are tried in turn. NotiData is
// unwrapped recursively; other bodies give empty text.
std::string TextOf(const std::any& body) {
    if (auto* s = std::any_cast<std::string>(&body)) return *s;
    if (auto* c = std::any_cast<const char*>(&body)) return *c;
    if (auto* d = std::any_cast<NotiData>(&body)) return TextOf(d->evParam);
    return {};
}
}  // namespace

void AppView::Awake() {
    RemoveMessage(this, kNames);
    RegisterMessage(this, kNames);
}

void AppView::OnNotification(const Message& message) {
    std::lock_guard lock(mutex_);
    message_ = TextOf(message.m_body);
}

std::string AppView::Text() const {
    std::lock_guard lock(mutex_);
    return message_;
}

void AppView::OnGUI() { drawn_ = Text(); }

}  // namespace quendra
