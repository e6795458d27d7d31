// WAVE header parsing.
#include "engine/audio/wav_format.h"


namespace quendra {
namespace {

// Reads and writes the little-endian fields of RIFF/WAVE data. ParseWav walks the chunks after the
// 12-byte header, takes the format from "fmt " and returns at the first "data" chunk, skipping
// chunks it does not know. It copies no samples: the result holds an offset and size into the
// caller's bytes. MakeSilentWav writes the smallest layout that ParseWav reads, one "fmt " chunk
// followed by one "data" chunk. The read helpers do no bounds checks, so callers must check the
// length first.
uint32_t U32(std::string_view b, size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.data() + at);
    // The top byte is widened to unsigned before the shift, because a value of 0x80 or more would
    // not fit a signed int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t U16(std::string_view b, size_t at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.data() + at);
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}

}  // namespace

std::optional<WavInfo> ParseWav(std::string_view b, std::string* error) {
    auto fail = [&](const char* why) -> std::optional<WavInfo> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE") return fail("not a RIFF/WAVE file");
    WavInfo info;
    bool haveFormat = false;
    int blockAlign = 0;
    size_t at = 12;
    // A chunk needs 8 bytes of id and size; fewer bytes left at the end are ignored.
    while (at + 8 <= b.size()) {
        std::string_view id = b.substr(at, 4);
        size_t size = U32(b, at + 4);
        size_t body = at + 8;
        size_t avail = b.size() - body;
        if (id == "fmt ") {
            if (size < 16 || size > avail) return fail("truncated fmt chunk");
            info.formatTag = U16(b, body);
            info.channels = U16(b, body + 2);
            info.frequency = static_cast<int>(U32(b, body + 4));
            blockAlign = U16(b, body + 12);
            info.bitsPerSample = U16(b, body + 14);
            // The extensible form keeps the real format tag in the first two bytes of its
            // sub-format field, 24 bytes into the chunk.
            if (info.formatTag == 0xFFFE && size >= 40) info.formatTag = U16(b, body + 24);
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) return fail("data chunk before the fmt chunk");
            if (info.channels <= 0 || info.frequency <= 0 || blockAlign <= 0) return fail("empty audio format");
            if (info.formatTag != 1 && info.formatTag != 3) return fail("compressed WAVE data is not supported");
            // Bits are rounded up to whole bytes: 16-bit stereo needs 2 * 2 = 4, and 12-bit mono
            // needs 2.
            if (blockAlign != info.channels * ((info.bitsPerSample + 7) / 8)) return fail("inconsistent block size");
            size_t present = size < avail ? size : avail;
            // A partial last frame is dropped: 10 bytes present with 4-byte blocks give 2 frames
            // and a dataSize of 8.
            info.frames = static_cast<int64_t>(present / blockAlign);
            info.dataOffset = body;
            info.dataSize = static_cast<size_t>(info.frames) * blockAlign;
            return info;
        }
        // Only the data chunk may run past the end; after another oversized chunk there is nothing
        // left to find.
        if (size > avail) break;
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    return fail(haveFormat ? "no data chunk" : "no fmt chunk");
}

std::string MakeSilentWav(int channels, int frequency, int64_t frames) {
    uint32_t block = static_cast<uint32_t>(channels) * 2;
    uint32_t data = static_cast<uint32_t>(frames) * block;
    std::string s = "RIFF";
    // The RIFF size omits its own 8-byte header: 4 for "WAVE", 24 for the fmt chunk and 8 for the
    // data header make 36. 100 mono frames are 200 data bytes, so 236 is written and the string is
    // 244 bytes long.
    Put32(s, 36 + data);
    s += "WAVEfmt ";
    Put32(s, 16);
    Put16(s, 1);
    Put16(s, static_cast<uint16_t>(channels));
    Put32(s, static_cast<uint32_t>(frequency));
    // Bytes per second: 44100 Hz stereo gives 44100 * 4 = 176400.
    Put32(s, static_cast<uint32_t>(frequency) * block);
    Put16(s, static_cast<uint16_t>(block));
    Put16(s, 16);
    s += "data";
    Put32(s, data);
    s.append(data, '\0');
    return s;
}

}  // namespace quendra
