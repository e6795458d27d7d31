// Helpers of the start-up sequence.
#include "update/loading_startup_support.h"

#include <cctype>

#include "update/loading_startup_media.h"

namespace quendra::startup_support {

// Gives the start-up sequence its null-tolerant media calls and two text helpers for addresses.
// The media functions look up the connected callbacks at each call, so replacing the media takes
// effect on the next call, and an unset callback makes the call do nothing.
void PlayLoadingMusic() {
    // Copied: the call may replace the media.
    auto play = loadingStartupMedia().playLoadingMusic;
    if (play) play();
}

void PlayStartVideo(std::function<void()> done) {
    auto play = loadingStartupMedia().playStartVideo;
    // With no player connected, done is dropped without being called.
    if (play) play(std::move(done));
}

std::string QueryEscape(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Bytes are taken as unsigned so that c >> 4 stays within 0 to 15: the UTF-8 bytes C3 A9
    // become %C3%A9.
    for (unsigned char c : value) {
        bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (alnum || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

bool IsWebAddress(std::string_view url) {
    auto startsWith = [&](std::string_view prefix) {
        if (url.size() < prefix.size()) return false;
        // Only url is lowered, so the prefixes passed in must be lower case.
        for (size_t i = 0; i < prefix.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

}  // namespace quendra::startup_support
