// Loading screen status on standard output.
#include "app/loading_display.h"

#include <unistd.h>

#include <cstdio>

namespace quendra {

// Writes the text the loading status has for this frame to stdout and flushes at once, since a
// partial line could otherwise stay in the buffer.
LoadingDisplay::LoadingDisplay() : status_(isatty(fileno(stdout)) != 0) {}

LoadingDisplay& LoadingDisplay::Shared() {
    static LoadingDisplay display;
    return display;
}

void LoadingDisplay::Frame() {
    std::string out = status_.Frame();
    if (out.empty()) return;
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
}

}  // namespace quendra
