// The HTTP body scrambler over the deployment's HTTP key.
#include "framework/http_scramble.h"

#include "framework/xor_scrambler.h"

namespace quendra {

DeploySettings::Key HttpScramble::encryption() { return DeploySettings::Current()->httpKey; }

std::span<std::uint8_t> HttpScramble::ScrambleBytes(std::span<std::uint8_t> data) {
    XorScramble(data, encryption());
    return data;
}

std::string& HttpScramble::ScrambleBytes(std::string& data) {
    XorScramble(std::span<char>(data), encryption());
    return data;
}

}  // namespace quendra
