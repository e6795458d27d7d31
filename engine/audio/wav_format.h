// RIFF/WAVE headers: channels, sample rate, sample format and where the samples are.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quendra {

struct WavInfo {
    int channels = 0;
    int frequency = 0;      // samples per second per channel
    int bitsPerSample = 0;
    int formatTag = 0;      // 1 PCM, 3 IEEE float (also read through WAVE_FORMAT_EXTENSIBLE)
    int64_t frames = 0;     // samples per channel
    size_t dataOffset = 0;  // of the first sample in the file
    size_t dataSize = 0;    // bytes of whole frames present in the file
};

// Nullopt with the reason in `error` when the bytes are not a WAVE file we can play. A data chunk
// longer than the file (a recorder that never closed its file) counts only the bytes present.
std::optional<WavInfo> ParseWav(std::string_view bytes, std::string* error = nullptr);

// 16-bit PCM WAVE bytes of `frames` silent frames (tests and placeholder clips).
std::string MakeSilentWav(int channels, int frequency, int64_t frames);

}  // namespace quendra
