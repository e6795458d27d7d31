// Picture downloads through the MD5-named file cache.
#include "resources/www_texture_helper.h"

#include <filesystem>
#include <system_error>

#include "engine/core/atomic_file.h"
#include "engine/core/log.h"
#include "engine/net/web_request.h"
#include "engine/render/jpeg_codec.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_library.h"
#include "framework/util.h"

namespace quendra {
namespace fs = std::filesystem;
namespace {

// PNG or JPEG bytes as a texture; null when they are neither.
std::shared_ptr<Texture2D> Decode(const std::string& name, const std::string& bytes) {
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xD8) {
        auto image = DecodeJpeg(bytes);
        if (!image) return nullptr;
        auto texture = std::make_shared<Texture2D>(name, image->width, image->height);
        if (!texture->SetImage(std::move(*image))) return nullptr;
        return texture;
    }
    return Texture2D::FromPng(name, bytes);
}

}  // namespace

std::string WWWTextureHelper::CachePath(const std::string& url) { return WWWHelper::WWWPath() + Util::md5(url); }

void WWWTextureHelper::Load(CallBack callBack, const std::string& url) {
    mCallBack = std::move(callBack);
    uint64_t serial = 0;
    if (BeginLoad(serial)) Track(StartCoroutine(Download(url, serial)));
}

Routine WWWTextureHelper::Download(std::string url, uint64_t serial) {
    const std::string name = Util::md5(url);
    const std::string local = WWWHelper::WWWPath() + name;
    std::error_code ec;
    bool fromCache = fs::is_regular_file(local, ec);
    for (;;) {
        const std::string address = fromCache ? WWWHelper::FileUrl(local) : url;
        auto request = WebRequest::Get(address);
        co_await WaitFor(request);
        if (!request->ok()) co_return;
        auto texture = Decode(name, request->text());
        if (!texture) {
            // A cache file that no longer decodes is dropped and the picture fetched again; a
            // download that is not a picture leaves nothing behind.
            if (!fromCache) co_return;
            fs::remove(local, ec);
            fromCache = false;
            continue;
        }
        if (IsLatest(serial)) {
            if (mCallBack) {
                CallBack callBack = mCallBack;  // the callback may Load again and replace it
                callBack(texture);
            }
            Show(texture, name);
        }
        if (auto png = texture->EncodeToPNG()) {
            auto written = WriteFileAtomically(local, *png);
            if (!written) Log::Warning("WWWTextureHelper: cannot keep " + local + ": " + written.error);
        }
        co_return;
    }
}

void WWWTextureHelper::Show(const std::shared_ptr<Texture2D>& texture, const std::string& name) {
    UITexture* target = tex.Get();
    if (!target) return;
    const std::string key = std::string(WWWHelper::ActiveImagePath) + "/" + name;
    TextureLibrary::Register(key, texture);
    target->mainTexture = key;
    target->textureWidth = texture->width();
    target->textureHeight = texture->height();
}

}  // namespace quendra
