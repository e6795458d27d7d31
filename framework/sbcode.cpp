// SBCODE's scrambler, file helpers and conversions (the cipher is in sbcode_cipher.cpp).
#include "framework/sbcode.h"

#include "engine/core/log.h"
#include "framework/xor_scrambler.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace quendra {
namespace {

// Scrambles buffers and whole files with the deployment's file key, converts bytes to and from
// hexadecimal, and cleans file names. File scrambling goes through ReadFileBytes, the in-place XOR
// and a rename over the original; a second run with the same key restores the content. Name
// cleaning decodes UTF-8 first, so that whitespace outside ASCII is recognised as whole
// characters. Nothing is kept between calls.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Expects a decoded code point, not a byte: U+3000 is stored as E3 80 80 and would not be
// recognised bytewise. kMalformed matches none of the ranges.
bool IsWhitespace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

bool IsForbidden(char c) {
    switch (c) {
        case '\\': case '/': case ':': case '*': case '?': case '"': case '<': case '>': case '|': return true;
        default: return false;
    }
}

// Lies above U+10FFFF, the last Unicode code point, so it cannot be mistaken for a real character.
constexpr char32_t kMalformed = 0xFFFFFFFF;

// Length of the well-formed UTF-8 sequence at text[i] and its code point; a malformed byte counts as
// one character that is never whitespace, so it passes through untouched.
std::size_t DecodeUtf8(std::string_view text, std::size_t i, char32_t& out) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    out = lead;
    if (lead < 0x80) return 1;
    out = kMalformed;
    // The leading bits give the length: 110 means 2 bytes, 1110 means 3, 11110 means 4. For E3,
    // the shift by 4 leaves 0xE, so 3. A stray continuation byte such as 0x80 gives 0.
    const std::size_t length = (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    // Also catches a sequence cut off by the end of the text, which keeps the reads below in
    // range.
    if (length == 0 || i + length > text.size()) return 1;
    // Keeps the payload bits of the lead byte. For E3 80 80 the mask is 0x0F, leaving 3; two
    // shifts by 6 then make 0x3000.
    char32_t cp = lead & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) {
        // Returns 1, not the number of bytes looked at, because the byte that broke the sequence
        // may itself start a valid character.
        if ((byte(i + k) & 0xC0) != 0x80) return 1;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Indexed by sequence length. C1 81 would decode to 0x41, below the 0x80 a two-byte form must
    // reach, so it is treated as malformed.
    static constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kShortest[length]) return 1;  // overlong forms are not characters
    out = cp;
    return length;
}

}  // namespace

DeploySettings::Key SBCODE::encryptionFile() { return DeploySettings::Current()->fileKey; }

std::span<std::uint8_t> SBCODE::ScrambleBytes(std::span<std::uint8_t> data) {
    XorScramble(data, encryptionFile());
    return data;
}

std::string& SBCODE::ScrambleBytes(std::string& data) {
    XorScramble(std::span<char>(data), encryptionFile());
    return data;
}

std::span<std::uint8_t> SBCODE::ScrambleBuffer(std::span<std::uint8_t> data) { return ScrambleBytes(data); }

std::string& SBCODE::ScrambleBuffer(std::string& data) { return ScrambleBytes(data); }

bool SBCODE::ScrambleFile(const std::string& path) {
    auto bytes = ReadFileBytes(path);
    if (!bytes) {
        Log::Error(path + " is read error");
        return false;
    }
    ScrambleBytes(*bytes);

    // Kept beside the target so that the rename stays within one file system.
    const std::string temp = path + ".scramble-tmp";
    bool written = false;
    {
        // The inner scope closes the stream before the rename, which can fail on some platforms
        // while the file is open.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
        // Pushes buffered bytes out before the state is tested; otherwise a full disk might only
        // show up when the stream closes, after written was set.
        out.flush();
        written = static_cast<bool>(out);
    }
    std::error_code ec;
    if (written) std::filesystem::rename(temp, path, ec);
    // A failed write skips the rename and leaves ec clear, so both conditions are needed.
    if (!written || ec) {
        std::filesystem::remove(temp, ec);
        Log::Error(path + " is write error");
        return false;
    }
    return true;
}

std::optional<std::vector<std::uint8_t>> SBCODE::ReadFileBytes(const std::string& fileName) {
    std::error_code ec;
    // Turns away directories, which some platforms let a stream open.
    if (!std::filesystem::is_regular_file(fileName, ec)) return std::nullopt;
    std::ifstream in(fileName, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    // The stream was opened at its end, so the position is the size. An empty file gives 0 and
    // returns an empty vector, not nullopt.
    const std::streamoff size = in.tellg();
    if (size < 0) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    if (in.gcount() != size) return std::nullopt;
    return bytes;
}

std::string SBCODE::BytesToHex(std::span<const std::uint8_t> data) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(data.size() * 2);
    for (std::uint8_t b : data) {
        hex.push_back(kDigits[b >> 4]);
        hex.push_back(kDigits[b & 0xF]);
    }
    return hex;
}

std::string SBCODE::BytesToHex(std::string_view data) {
    return BytesToHex(std::span(reinterpret_cast<const std::uint8_t*>(data.data()), data.size()));
}

std::optional<std::vector<std::uint8_t>> SBCODE::HexToBytes(std::string_view text) {
    // "3Fz" gives one byte, 0x3F, and the leftover z is not even checked. Empty text gives an
    // empty vector, not nullopt.
    std::vector<std::uint8_t> bytes(text.size() / 2);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        int high = HexDigit(text[2 * i]);
        int low = HexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return bytes;
}

std::string SBCODE::CheckFileNameLegitimate(std::string_view fileName) {
    std::string clean;
    clean.reserve(fileName.size());
    for (std::size_t i = 0; i < fileName.size();) {
        char32_t cp = 0;
        std::size_t length = DecodeUtf8(fileName, i, cp);
        // "a b/c" becomes "abc". Malformed bytes also have length 1, but they are 0x80 or above,
        // match no forbidden character and are kept. A name made up only of removed characters
        // comes back empty.
        if (!IsWhitespace(cp) && !(length == 1 && IsForbidden(fileName[i]))) clean.append(fileName.substr(i, length));
        i += length;
    }
    return clean;
}

}  // namespace quendra
