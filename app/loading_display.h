// LoadingDisplay: what a person at the console sees of the loading screen, written to standard
// output after every frame (a status line redrawn in place on a terminal, else plain lines).
#pragma once

#include "update/loading_status.h"

namespace quendra {

class LoadingDisplay {
public:
    LoadingDisplay();
    // The player's display.
    static LoadingDisplay& Shared();
    void Frame();

private:
    LoadingStatus status_;
};

}  // namespace quendra
