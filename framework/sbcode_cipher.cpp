// SBCODE's file-name cipher: AES-128-CBC/PKCS#7 through OpenSSL EVP, wrapped in standard Base64.
#include "framework/sbcode.h"

#include "engine/core/log.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>

namespace quendra {
namespace {

using Block = std::array<unsigned char, 16>;

// Lets unique_ptr release the OpenSSL context on each return path of RunCipher, the failing ones
// included.
struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// The {} initialisers supply the zero padding: CurrentKeys copies only as many bytes as the text
// has and leaves the rest untouched.
struct CipherKeys {
    Block key{};
    Block iv{};
};

// The key text is zero-padded or cut to 16 bytes; the IV text is 16 bytes (DeploySettings checks it).
CipherKeys CurrentKeys() {
    // One Current() call serves both copies, so the key and the IV come from the same settings
    // object.
    const auto settings = DeploySettings::Current();
    CipherKeys keys;
    std::memcpy(keys.key.data(), settings->aesKeyText.data(), std::min(keys.key.size(), settings->aesKeyText.size()));
    std::memcpy(keys.iv.data(), settings->aesIvText.data(), std::min(keys.iv.size(), settings->aesIvText.size()));
    return keys;
}

// Runs both directions, chosen by encrypt. It gives nullopt on any failure and does not log; the
// callers do, since they know which operation failed.
std::optional<std::string> RunCipher(bool encrypt, std::string_view input) {
    // EVP takes lengths as int. The margin of 32 leaves room for the extra block, so neither the
    // cast nor written + tail can overflow.
    if (input.size() > static_cast<std::size_t>(std::numeric_limits<int>::max() - 32)) return std::nullopt;
    const CipherKeys keys = CurrentKeys();
    CipherContext ctx(EVP_CIPHER_CTX_new());
    // PKCS#7 padding is the EVP default, so no call here switches it on.
    if (!ctx || EVP_CipherInit_ex2(ctx.get(), EVP_aes_128_cbc(), keys.key.data(), keys.iv.data(), encrypt ? 1 : 0,
                                   nullptr) != 1) {
        return std::nullopt;
    }
    // Padding adds 1 to 16 bytes when encrypting: 5 bytes become 16, and 16 become 32. The spare
    // block covers the worst case, and the resize below cuts the string to what was really
    // written.
    std::string output(input.size() + 16, '\0');
    int written = 0;
    int tail = 0;
    auto* out = reinterpret_cast<unsigned char*>(output.data());
    // Update writes whole blocks and Final appends the rest right after them: encrypting 20 bytes
    // gives 16 and then 16 more. When decrypting, Final also checks the length and the padding,
    // which is where a wrong key or cut-off data usually shows.
    if (EVP_CipherUpdate(ctx.get(), out, &written, reinterpret_cast<const unsigned char*>(input.data()),
                         static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), out + written, &tail) != 1) {
        return std::nullopt;
    }
    output.resize(static_cast<std::size_t>(written + tail));
    return output;
}

bool IsBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Inputs reach here only below the cipher's int limit.
std::string EncodeBase64(std::string_view bytes) {
    // The extra byte is for the NUL that EVP_EncodeBlock writes after the text. 16 bytes need 4 *
    // 6 = 24 characters, so 25 are reserved and the resize drops the last.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                       reinterpret_cast<const unsigned char*>(bytes.data()),
                                       static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// Strict standard Base64: EVP_DecodeBlock alone would skip surrounding whitespace and keep padding bytes.
std::optional<std::string> DecodeBase64(std::string_view text) {
    if (text.size() % 4 != 0 || text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    // Counts at most two trailing '='. A third one stays in the range checked next and fails
    // there, since '=' is not in the alphabet.
    std::size_t padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
    if (!std::all_of(text.begin(), text.end() - static_cast<std::ptrdiff_t>(padding), IsBase64Char)) {
        return std::nullopt;
    }
    std::string bytes(text.size() / 4 * 3, '\0');
    const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                       reinterpret_cast<const unsigned char*>(text.data()),
                                       static_cast<int>(text.size()));
    // EVP_DecodeBlock reports 3 bytes per 4 characters, padding included, so any other length
    // means it stopped early.
    if (length < 0 || static_cast<std::size_t>(length) != bytes.size()) return std::nullopt;
    // Padding characters were decoded as zero bytes. "QQ==" yields 3 bytes, and dropping 2 leaves
    // "A".
    bytes.resize(bytes.size() - padding);
    return bytes;
}

}  // namespace

// Empty text still encrypts to one full padding block, which makes 24 Base64 characters.
std::string SBCODE::EncryptText(std::string_view text) {
    auto cipher = RunCipher(true, text);
    if (!cipher) {
        Log::Error("SBCODE.EncryptText: AES-128-CBC failed");
        return {};
    }
    return EncodeBase64(*cipher);
}

std::optional<std::string> SBCODE::DecryptText(std::string_view text) {
    auto cipher = DecodeBase64(text);
    if (!cipher) {
        Log::Error("SBCODE.DecryptText: not Base64 (" + std::to_string(text.size()) + " characters)");
        return std::nullopt;
    }
    // Empty input passes the Base64 step as zero bytes and fails here, because padded cipher text
    // has at least one block.
    auto plain = RunCipher(false, *cipher);
    if (!plain) {
        Log::Error("SBCODE.DecryptText: not cipher text of the configured keys (" + std::to_string(cipher->size()) +
                   " bytes)");
        return std::nullopt;
    }
    return plain;
}

}  // namespace quendra
