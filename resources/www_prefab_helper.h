// WWWPrefabHelper: a new copy of a scene-object template out of a remote bundle, handed to a
// callback.
#pragma once

#include <functional>
#include <string>

#include "resources/www_helper.h"

namespace quendra {

class GameObject;

class WWWPrefabHelper : public WWWLoader {
    QUENDRA_COMPONENT(WWWPrefabHelper)
public:
    using CallBack = std::function<void(GameObject*)>;

    CallBack mCallBack;

    // Replaces the callback and, when the component is active and enabled, fetches the bundle.
    // A template `subAssetName` missing from it calls nothing.
    void Load(CallBack callBack, const std::string& url, const std::string& subAssetName);

private:
    void ReleaseCallBack() override { mCallBack = nullptr; }
    Routine Download(std::string url, std::string subAssetName, uint64_t serial);
};

}  // namespace quendra
