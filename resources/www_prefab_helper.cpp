// Remote templates.
#include "resources/www_prefab_helper.h"

#include "engine/assets/asset_bundle.h"
#include "engine/assets/template_asset.h"
#include "engine/core/game_object.h"

namespace quendra {

void WWWPrefabHelper::Load(CallBack callBack, const std::string& url, const std::string& subAssetName) {
    mCallBack = std::move(callBack);
    uint64_t serial = 0;
    if (BeginLoad(serial)) Track(StartCoroutine(Download(url, subAssetName, serial)));
}

Routine WWWPrefabHelper::Download(std::string url, std::string subAssetName, uint64_t serial) {
    std::shared_ptr<AssetBundle> bundle = co_await FetchRemoteBundle(url);
    if (!bundle) co_return;
    // Copied only for a load still wanted, and before the archive closes so its names resolve;
    // the bundle is let go either way.
    GameObject* copy = nullptr;
    if (IsLatest(serial) && mCallBack)
        if (auto tmpl = bundle->LoadAsset<TemplateAsset>(subAssetName)) copy = tmpl->Instantiate();
    bundle->Unload(false);
    if (!copy) co_return;
    CallBack callBack = mCallBack;
    callBack(copy);
}

}  // namespace quendra
