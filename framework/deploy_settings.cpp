// Loading, checking, fingerprinting and publishing the deployment keys.
#include "framework/deploy_settings.h"

#include "engine/core/log.h"
#include "framework/shell_context.h"

#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

namespace quendra {
namespace {

// Turns JSON text into checked settings and publishes them as a shared snapshot. Load reads the
// file and hands its text to Parse, which starts from the defaults, overwrites the entries it
// finds and ends with Problem; SetCurrent runs Problem again because settings can also be filled
// in by hand. Readers get the published settings through Current, from a slot in the shell context
// with its own mutex. KeyFingerprint reduces the four values to a short hash for comparison.
constexpr const char* kHttpKey = "http_key";
constexpr const char* kFileKey = "file_key";
constexpr const char* kAesKeyText = "aes_key_text";
constexpr const char* kAesIvText = "aes_iv_text";

// Error texts name the entry, never its value: a key must not reach a log through them.
std::optional<std::string> ReadKey(const nlohmann::json& value, const char* name, DeploySettings::Key& out) {
    std::uint64_t constant = 0;
    if (value.is_number_unsigned()) {
        constant = value.get<std::uint64_t>();
    } else if (value.is_string()) {
        std::string_view text = value.get_ref<const std::string&>();
        if (text.starts_with("0x") || text.starts_with("0X")) text.remove_prefix(2);
        // Checked after the prefix is gone, so "0x" alone is refused as empty. Sixteen digits fill
        // 64 bits exactly, so the conversion below can't overflow.
        if (text.empty() || text.size() > 16) {
            return std::string(name) + " must be a 64-bit constant of 1 to 16 hexadecimal digits";
        }
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), constant, 16);
        // from_chars reports no error when valid digits come before a bad character: "12g4" gives
        // 0x12 with end at the g, so end has to be compared too.
        if (ec != std::errc() || end != text.data() + text.size()) {
            return std::string(name) + " holds a character that is not a hexadecimal digit";
        }
    } else {
        return std::string(name) + " must be a hexadecimal string or an unsigned integer";
    }
    out = DeploySettings::KeyFromConstant(constant);
    return std::nullopt;
}

std::optional<std::string> ReadText(const nlohmann::json& value, const char* name, std::string& out) {
    if (!value.is_string()) return std::string(name) + " must be a string";
    out = value.get<std::string>();
    return std::nullopt;
}

// In the shell context; any thread reads it.
struct CurrentSlot {
    // Guards the pointer only; the settings behind it are const and are replaced as a whole, so a
    // reader needs the lock just to copy the pointer.
    std::mutex mutex;
    std::shared_ptr<const DeploySettings> settings = std::make_shared<const DeploySettings>();
    void Reset() {
        auto next = std::make_shared<const DeploySettings>();
        std::lock_guard lock(mutex);
        settings = std::move(next);
    }
};

CurrentSlot& Slot() { return ShellContext::State<CurrentSlot>(); }

void AppendLength(std::string& out, std::size_t length) {
    // Four bytes, lowest first: a length of 16 becomes 10 00 00 00 in hexadecimal.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((length >> (8 * i)) & 0xFF));
}

}  // namespace

DeploySettings::DeploySettings()
    : httpKey(KeyFromConstant(kDefaultHttpKey)),
      fileKey(KeyFromConstant(kDefaultFileKey)),
      aesKeyText(kDefaultAesKeyText),
      aesIvText(kDefaultAesIvText) {}

DeploySettings::Key DeploySettings::KeyFromConstant(std::uint64_t value) {
    Key key{};
    // Shifting puts the lowest byte first whatever the machine's byte order: 0x0102030405060708
    // gives 08 07 06 05 04 03 02 01.
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(value >> (8 * i));
    return key;
}

DeploySettingsResult DeploySettings::Parse(std::string_view json) {
    // The last argument turns exceptions off; a syntax error comes back as a discarded value
    // instead.
    nlohmann::json root = nlohmann::json::parse(json, nullptr, false);
    if (root.is_discarded()) return {std::nullopt, "not valid JSON"};
    if (!root.is_object()) return {std::nullopt, "the top level must be a JSON object"};

    DeploySettings settings;
    for (const auto& [name, value] : root.items()) {
        std::optional<std::string> problem;
        if (name == kHttpKey) {
            problem = ReadKey(value, kHttpKey, settings.httpKey);
        } else if (name == kFileKey) {
            problem = ReadKey(value, kFileKey, settings.fileKey);
        } else if (name == kAesKeyText) {
            problem = ReadText(value, kAesKeyText, settings.aesKeyText);
        } else if (name == kAesIvText) {
            problem = ReadText(value, kAesIvText, settings.aesIvText);
        } else if (name == "archive_password") {
            // The content archives' password shares the file; update/archive_password reads it.
        } else {
            // A misspelt entry would otherwise leave a default key in place without a word.
            problem = "unknown entry \"" + name + "\"";
        }
        // The first bad entry ends the parse, and the partly filled settings are dropped with it.
        if (problem) return {std::nullopt, *problem};
    }
    if (auto problem = settings.Problem()) return {std::nullopt, *problem};
    return {std::move(settings), {}};
}

DeploySettingsResult DeploySettings::Load(const std::string& path) {
    std::error_code ec;
    std::ifstream in;
    // The check keeps a directory from being opened as a stream; passing ec makes a failed lookup
    // answer false instead of throwing.
    if (std::filesystem::is_regular_file(path, ec)) in.open(path, std::ios::binary);
    DeploySettingsResult result;
    if (!in.is_open()) {
        result.error = "cannot be read";
    } else {
        std::ostringstream text;
        text << in.rdbuf();
        if (in.bad()) {
            result.error = "cannot be read";
        } else {
            // An empty file arrives here as empty text, which Parse reports as not valid JSON.
            result = Parse(text.str());
        }
    }
    if (!result) Log::Error("Deploy settings " + path + ": " + result.error);
    return result;
}

std::optional<std::string> DeploySettings::Problem() const {
    if (aesKeyText.empty()) return std::string(kAesKeyText) + " must not be empty";
    // Counts bytes, not characters: 15 ASCII letters and one two-byte UTF-8 letter make 17 and are
    // refused.
    if (aesIvText.size() != 16) {
        return std::string(kAesIvText) + " must be 16 bytes, not " + std::to_string(aesIvText.size());
    }
    return std::nullopt;
}

std::string DeploySettings::KeyFingerprint() const {
    // Lengths in front of the texts keep ("ab","c") and ("a","bc") apart.
    std::string material = "quendra-keys-1";
    // The opening label and the order of these appends are part of the fingerprint: changing
    // either gives different digits for the same keys. The two binary keys have a fixed size and
    // need no length in front.
    material.append(reinterpret_cast<const char*>(httpKey.data()), httpKey.size());
    material.append(reinterpret_cast<const char*>(fileKey.data()), fileKey.size());
    AppendLength(material, aesKeyText.size());
    material += aesKeyText;
    AppendLength(material, aesIvText.size());
    material += aesIvText;

    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(material.data(), material.size(), digest, &size, EVP_sha256(), nullptr) != 1 || size < 8) {
        Log::Error("Deploy settings: SHA-256 is unavailable, no key fingerprint");
        return {};
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (int i = 0; i < 8; ++i) {
        // High half first: a byte of 0xA7 adds "a7", so the eight bytes make sixteen digits.
        hex.push_back(kDigits[digest[i] >> 4]);
        hex.push_back(kDigits[digest[i] & 0xF]);
    }
    return hex;
}

std::shared_ptr<const DeploySettings> DeploySettings::Current() {
    auto& slot = Slot();
    std::lock_guard lock(slot.mutex);
    return slot.settings;
}

bool DeploySettings::SetCurrent(DeploySettings settings) {
    if (auto problem = settings.Problem()) {
        Log::Error("Deploy settings refused: " + *problem);
        return false;
    }
    // Built before the lock is taken, so readers don't wait for the allocation.
    auto next = std::make_shared<const DeploySettings>(std::move(settings));
    auto& slot = Slot();
    std::lock_guard lock(slot.mutex);
    slot.settings = std::move(next);
    return true;
}

void DeploySettings::ResetCurrent() { Slot().Reset(); }

}  // namespace quendra
