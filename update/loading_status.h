// LoadingStatus: the loading screen as text for a console. On a terminal it is one status line
// redrawn in place (carriage return); elsewhere one line per stage change and per tenth of
// progress. It shows the screen's own shown progress, so it only ever moves forward.
#pragma once

#include <string>

#include "update/loading_type.h"

namespace quendra {

class LoadingUI;

class LoadingStatus {
public:
    static constexpr int kBarCells = 30;

    explicit LoadingStatus(bool terminal) : terminal_(terminal) {}

    // What to write after this frame; empty when nothing changed or there is no screen.
    std::string Frame();
    // The status line of a screen as it stands (no control characters).
    static std::string Line(LoadingUI& ui, bool waiting);

private:
    bool terminal_;
    bool hadScreen_ = false;
    std::string lastLine_;
    size_t lastWidth_ = 0;
    LoadingType lastType_ = LoadingType::None;
    int lastTenth_ = -1;
};

}  // namespace quendra
