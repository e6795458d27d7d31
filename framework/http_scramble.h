// NetWorkHelper's half of the payload scrambling: the HTTP key and its XOR routine, shared with the
// game servers. NetWorkHelper.encryption / eLength / ScrambleBytes are these.
#pragma once

#include "framework/deploy_settings.h"

#include <cstdint>
#include <span>
#include <string>

namespace quendra {

// The key comes from DeploySettings::Current() at each call; safe on any thread (HTTP workers use it).
struct HttpScramble {
    static constexpr int eLength = 8;
    static DeploySettings::Key encryption();

    // XOR with the HTTP key, in place; returns the same bytes. Its own inverse.
    static std::span<std::uint8_t> ScrambleBytes(std::span<std::uint8_t> data);
    static std::string& ScrambleBytes(std::string& data);
};

}  // namespace quendra
