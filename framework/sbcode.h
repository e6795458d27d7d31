// SBCODE: the file-key byte scrambler, the file-name cipher and a few byte conversions.
#pragma once

#include "framework/deploy_settings.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quendra {

// Keys come from DeploySettings::Current() at each call; every operation is safe on any thread.
class SBCODE {
public:
    static constexpr int eLengthFile = 8;
    static DeploySettings::Key encryptionFile();

    // XOR with the file key, in place; returns the same bytes. Its own inverse.
    static std::span<std::uint8_t> ScrambleBytes(std::span<std::uint8_t> data);
    static std::string& ScrambleBytes(std::string& data);
    // The same operation, under the name the Lua loader uses.
    static std::span<std::uint8_t> ScrambleBuffer(std::span<std::uint8_t> data);
    static std::string& ScrambleBuffer(std::string& data);

    // Scrambles a file over itself. The new bytes go to a temporary file that replaces the original
    // only once complete, so a failed write leaves the file as it was. False (logged) on failure.
    [[nodiscard]] static bool ScrambleFile(const std::string& path);
    // The whole file; nothing on any failure (not logged: callers say what the file was for).
    [[nodiscard]] static std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::string& fileName);

    // Two upper-case digits per byte.
    static std::string BytesToHex(std::span<const std::uint8_t> data);
    static std::string BytesToHex(std::string_view data);
    // One byte per pair of digits (either case); an odd last digit is ignored. Nothing if a pair
    // is not hexadecimal.
    [[nodiscard]] static std::optional<std::vector<std::uint8_t>> HexToBytes(std::string_view text);

    // AES-128-CBC with PKCS#7 padding under the configured key text and IV, as Base64. Deterministic.
    // Empty only if the cipher itself fails (logged); a real result is never empty.
    [[nodiscard]] static std::string EncryptText(std::string_view text);
    // Nothing (logged) for text that is not Base64 or not cipher text of these keys.
    [[nodiscard]] static std::optional<std::string> DecryptText(std::string_view text);

    // The name without whitespace (ASCII, U+0085 and the Unicode separators) and without \ / : * ? " < > |.
    static std::string CheckFileNameLegitimate(std::string_view fileName);
};

}  // namespace quendra
