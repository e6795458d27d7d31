// Folder rules and MD5 (OpenSSL EVP).
#include "framework/util.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "framework/app_const.h"

namespace quendra::Util {
namespace {

// Path and digest helpers: DataPath and AppContentPath build a folder from the current platform on
// each call, while md5 and md5file both turn a raw digest into text through Hex. TryMd5File wraps
// md5file for callers that want an empty result instead of an exception. The cast to unsigned char
// matters because tolower is undefined for negative char values.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// High half first: byte 0xaf gives "af", and a 16-byte MD5 gives 32 digits.
std::string Hex(const unsigned char* d, unsigned n) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (unsigned i = 0; i < n; ++i) {
        out.push_back(digits[d[i] >> 4]);
        out.push_back(digits[d[i] & 15]);
    }
    return out;
}

struct MdCtxDeleter {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

}  // namespace

std::string DataPath() {
    std::string name = Lower(AppConst::DataName);
    switch (Application::platform()) {
        case RuntimePlatform::Android:
        case RuntimePlatform::IPhonePlayer: return Application::persistentDataPath() + "/" + name + "/";
        // Here the configured name is not used.
        case RuntimePlatform::WindowsPlayer: return Application::streamingAssetsPath() + "/";
        // The folder sits beside the data path: "/a/b/Assets" gives "/a/b/" plus the name. With no
        // slash the result is relative.
        case RuntimePlatform::OSXEditor: {
            const std::string& dp = Application::dataPath();
            auto slash = dp.rfind('/');
            return (slash == std::string::npos ? std::string() : dp.substr(0, slash + 1)) + name + "/";
        }
        default: return "c:/" + name + "/";
    }
}

std::string AppContentPath() {
    switch (Application::platform()) {
        // A URL into the archive, not a file path, so fopen cannot open it.
        case RuntimePlatform::Android: return "jar:file://" + Application::dataPath() + "!/assets/";
        case RuntimePlatform::IPhonePlayer: return Application::dataPath() + "/Raw/";
        default: return Application::dataPath() + "/StreamingAssets/";
    }
}

std::string md5(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned len = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &len, EVP_md5(), nullptr);
    return Hex(digest, len);
}

std::string md5file(const std::string& file) {
    std::unique_ptr<FILE, FileCloser> f(std::fopen(file.c_str(), "rb"));
    // errno is read before any other library call can change it.
    if (!f) throw Md5FileError(std::string("md5file() fail, error:") + std::strerror(errno));
    std::unique_ptr<EVP_MD_CTX, MdCtxDeleter> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1)
        throw Md5FileError("md5file() fail, error:digest unavailable");
    char buf[64 * 1024];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) EVP_DigestUpdate(ctx.get(), buf, n);
    // fread returns 0 both at the end and on failure; without this test a partly read file would
    // get a digest as if whole.
    if (std::ferror(f.get())) throw Md5FileError(std::string("md5file() fail, error:") + std::strerror(errno));
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned len = 0;
    EVP_DigestFinal_ex(ctx.get(), digest, &len);
    return Hex(digest, len);
}

// Only Md5FileError becomes nullopt; other exceptions pass through. The path is added to the log
// because the exception text lacks it.
std::optional<std::string> TryMd5File(const std::string& file) {
    try {
        return md5file(file);
    } catch (const Md5FileError& e) {
        Log::Error(std::string(e.what()) + " (" + file + ")");
        return std::nullopt;
    }
}

}  // namespace quendra::Util
