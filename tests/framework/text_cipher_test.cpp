// The file-name cipher, checked against the openssl command line for the same key and IV.
#include "engine/core/log.h"
#include "framework/deploy_settings_guard.h"
#include "framework/sbcode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace quendra {
namespace {

// The key text zero-padded or cut to 16 bytes, as hexadecimal for `openssl enc -K`.
std::string KeyHex(std::string_view keyText) {
    // Starts as 16 zero bytes and is overwritten from the front, so "short" leaves 11 zeros behind
    // it. Equal lengths are replaced, which keeps the key at 16 bytes even for a longer text.
    std::string key(16, '\0');
    key.replace(0, std::min<std::size_t>(16, keyText.size()), keyText.substr(0, 16));
    return SBCODE::BytesToHex(key);
}

// Runs the openssl command on a temporary file holding the plain text and returns its Base64
// output on one line. Passing key and IV as hexadecimal avoids password derivation and salt, so
// the output can be compared directly. Gives nullopt when the command cannot be started or ends
// with an error.
std::optional<std::string> OpensslEncrypt(const std::string& keyHex, const std::string& ivHex, std::string_view plain) {
    // Per process: test programs of other builds may run this at the same time.
    const auto input = std::filesystem::temp_directory_path() / ("quendra_net_cipher_input_" + std::to_string(::getpid()));
    // The temporary stream closes with this statement, so the file is complete before the command
    // opens it.
    std::ofstream(input, std::ios::binary).write(plain.data(), static_cast<std::streamsize>(plain.size()));
    const std::string command = "openssl enc -aes-128-cbc -K " + keyHex + " -iv " + ivHex + " -base64 -A -in '" +
                                input.string() + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char chunk[256];
    while (size_t n = fread(chunk, 1, sizeof chunk, pipe)) out.append(chunk, n);
    // Waits for the command to end, so its input file is not removed under it.
    const int status = pclose(pipe);
    std::filesystem::remove(input);
    if (status != 0) return std::nullopt;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

TEST(TextCipherTest, MatchesOpensslCommandLine) {
    if (std::system("openssl version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no openssl command";
    struct Case {
        const char* name;
        const char* keyText;
        const char* plain;
    };
    // The lengths matter for the padding: an empty text still makes one block, and a text of
    // exactly 16 bytes gets a whole second block.
    const Case cases[] = {
        {"default keys, folder name", DeploySettings::kDefaultAesKeyText.data(), "lua_logic"},
        {"empty text is one padding block", "0123456789abcdef", ""},
        {"exactly one block", "0123456789abcdef", "sixteen bytes!!!"},
        {"short key text is zero-padded", "short", "Battle/Skills"},
        {"long key text is cut at 16", "0123456789abcdefTAIL", "utf-8 \u00E9\u4E2D"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeploySettings settings;
        settings.aesKeyText = c.keyText;
        // Lives for one pass of the loop, so each case starts from the previous settings again.
        test::DeploySettingsGuard guard(settings);
        const auto expected = OpensslEncrypt(KeyHex(c.keyText), SBCODE::BytesToHex(settings.aesIvText), c.plain);
        ASSERT_TRUE(expected);
        EXPECT_EQ(SBCODE::EncryptText(c.plain), *expected);
    }
}

TEST(TextCipherTest, DecryptInvertsEncrypt) {
    // The explicit length of 10 keeps the part after the zero byte, which a plain C string would
    // lose.
    const std::string texts[] = {"", "a", "lua_logic", "sixteen bytes!!!", "seventeen bytes!!", std::string(1000, 'x'),
                                 std::string("nul\0inside", 10), "\u4E2D\u6587"};
    for (const auto& text : texts) {
        SCOPED_TRACE(text);
        const std::string cipher = SBCODE::EncryptText(text);
        EXPECT_FALSE(cipher.empty());
        EXPECT_EQ(cipher.size() % 4, 0u);
        EXPECT_EQ(SBCODE::EncryptText(text), cipher) << "deterministic";
        EXPECT_EQ(SBCODE::DecryptText(cipher), text);
    }
    // One block is 16 bytes, and Base64 turns each started group of 3 into 4 digits: 6 groups, 24
    // digits.
    EXPECT_EQ(SBCODE::EncryptText("").size(), 24u) << "one block of padding in Base64";
}

TEST(TextCipherTest, DecryptRefusesWhatIsNotItsCipherText) {
    const std::string good = SBCODE::EncryptText("lua_logic");
    // 95 bytes give 6 blocks, 128 Base64 digits; the first 64 digits are 3 whole blocks ending in plain
    // 'x' bytes, which are no PKCS#7 padding.
    const std::string cut = SBCODE::EncryptText(std::string(95, 'x')).substr(0, 64);
    struct Case {
        const char* name;
        std::string text;
    };
    // The whitespace row puts one space in front and three in place of the last 4 digits, so its
    // length is still a multiple of 4 and only the characters can give it away. "AAAAAAAA" is
    // valid Base64 but decodes to 6 bytes, less than a block.
    const Case cases[] = {
        {"empty", ""},
        {"length not a multiple of 4", good.substr(1)},
        {"character outside Base64", "AAAA!AAAAAAAAAAAAAAAAAAA"},
        {"padding inside", "AA==AAAAAAAAAAAAAAAAAAAA"},
        {"surrounding whitespace", " " + good.substr(0, good.size() - 4) + "   "},
        {"not a whole block", "AAAAAAAA"},
        {"no padding at the end", cut},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_EQ(SBCODE::DecryptText(c.text), std::nullopt);
        EXPECT_TRUE(log.ContainsPart("SBCODE.DecryptText: "));
    }
}

TEST(TextCipherTest, OtherKeysDoNotDecrypt) {
    // Must be encrypted before the guard installs the other key.
    const std::string cipher = SBCODE::EncryptText("lua_logic");
    DeploySettings other;
    other.aesKeyText = "another key text";
    test::DeploySettingsGuard guard(other);
    EXPECT_NE(SBCODE::EncryptText("lua_logic"), cipher);
    const auto plain = SBCODE::DecryptText(cipher);
    // With a wrong key the last bytes are garbage that can, by chance, look like valid padding, so
    // the test asks only that the original text does not come back, not that decryption is
    // refused.
    EXPECT_NE(plain, std::optional<std::string>("lua_logic"));
}

}  // namespace
}  // namespace quendra
