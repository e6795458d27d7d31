// WWWAtlasHelper: a UI atlas out of a remote bundle: the atlas component of the named template
// itself (not a copy), handed to a callback.
#pragma once

#include <functional>
#include <string>

#include "resources/www_helper.h"

namespace quendra {

class UIAtlas;

class WWWAtlasHelper : public WWWLoader {
    QUENDRA_COMPONENT(WWWAtlasHelper)
public:
    using CallBack = std::function<void(UIAtlas*)>;

    CallBack mCallBack;

    // Replaces the callback and, when the component is active and enabled, fetches the bundle.
    // A template `subAssetName` missing from it, or one without an atlas, calls nothing.
    void Load(CallBack callBack, const std::string& url, const std::string& subAssetName);

private:
    void ReleaseCallBack() override { mCallBack = nullptr; }
    Routine Download(std::string url, std::string subAssetName, uint64_t serial);
};

}  // namespace quendra
