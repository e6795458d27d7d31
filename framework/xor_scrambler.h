// The repeating 8-byte XOR behind both payload scramblers; applying it twice restores the data.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace quendra {

inline void XorScramble(std::span<std::uint8_t> data, const std::array<std::uint8_t, 8>& key) {
    for (std::size_t i = 0; i < data.size(); ++i) data[i] ^= key[i & 7];
}

inline void XorScramble(std::span<char> data, const std::array<std::uint8_t, 8>& key) {
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(data[i] ^ key[i & 7]);
}

}  // namespace quendra
