// WWWTextureHelper: a picture fetched by address, kept in a local file cache named by the MD5 of
// the address, handed to a callback and optionally shown on a UI texture.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/ref.h"
#include "engine/ui/ui_texture.h"
#include "resources/www_helper.h"

namespace quendra {

class Texture2D;

class WWWTextureHelper : public WWWLoader {
    QUENDRA_COMPONENT(WWWTextureHelper)
public:
    using CallBack = std::function<void(const std::shared_ptr<Texture2D>&)>;

    CallBack mCallBack;
    // Also receives the picture as its main texture, when set.
    Ref<UITexture> tex;

    // Replaces the callback and, when the component is active and enabled, downloads `url`.
    void Load(CallBack callBack, const std::string& url);
    // The cache file of `url`.
    static std::string CachePath(const std::string& url);

private:
    void ReleaseCallBack() override { mCallBack = nullptr; }
    Routine Download(std::string url, uint64_t serial);
    void Show(const std::shared_ptr<Texture2D>& texture, const std::string& name);
};

}  // namespace quendra
