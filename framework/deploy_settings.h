// Keys shared by the shell, the game servers and the content packer, loaded from one JSON file.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace quendra {

struct DeploySettingsResult;

// File layout (every entry optional; a missing one keeps its default, an unknown one is an error):
//   { "http_key": "0x…", "file_key": "0x…", "aes_key_text": "16 chars", "aes_iv_text": "16 chars" }
// A key is a 64-bit constant written as up to 16 hexadecimal digits (optional "0x") or as an unsigned
// JSON integer; its bytes are used in little-endian order.
class DeploySettings {
public:
    using Key = std::array<std::uint8_t, 8>;

    static constexpr std::uint64_t kDefaultHttpKey = 0x3B5E9A17C4D2086FULL;
    static constexpr std::uint64_t kDefaultFileKey = 0x91A7C3E5F20B4D68ULL;
    static constexpr std::string_view kDefaultAesKeyText = "Qn7dR2vLx9TbW4kZ";
    static constexpr std::string_view kDefaultAesIvText = "h8Fs3PqJ6mYc1XeV";

    DeploySettings();

    Key httpKey;             // NetWorkHelper.encryption: HTTP bodies
    Key fileKey;             // SBCODE.encryptionFile: script bytes
    std::string aesKeyText;  // SBCODE.m_AESPassword: zero-padded or cut to 16 bytes
    std::string aesIvText;   // SBCODE.m_AESIV: exactly 16 bytes

    static Key KeyFromConstant(std::uint64_t value);

    // Logs one error naming the file on failure.
    [[nodiscard]] static DeploySettingsResult Load(const std::string& path);
    // Does not log; the error says what is wrong.
    [[nodiscard]] static DeploySettingsResult Parse(std::string_view json);

    // Why these settings cannot be used, or nothing when they can.
    [[nodiscard]] std::optional<std::string> Problem() const;

    // First 16 hexadecimal digits of SHA-256 over every key: safe to log and to stamp into bundles,
    // so a shell can tell content packed with other keys. Empty (logged) if SHA-256 is unavailable.
    [[nodiscard]] std::string KeyFingerprint() const;

    // The process-wide settings used by SBCODE and the HTTP scrambler; defaults until replaced.
    // Any thread may read; a reader keeps the snapshot it got even if the settings are replaced.
    static std::shared_ptr<const DeploySettings> Current();
    // Refuses (and logs) settings with a Problem().
    [[nodiscard]] static bool SetCurrent(DeploySettings settings);
    static void ResetCurrent();
};

struct DeploySettingsResult {
    std::optional<DeploySettings> settings;  // empty on failure
    std::string error;                       // why, never containing key material

    explicit operator bool() const { return settings.has_value(); }
};

}  // namespace quendra
