// Remote atlases.
#include "resources/www_atlas_helper.h"

#include "engine/assets/asset_bundle.h"
#include "engine/assets/template_asset.h"
#include "engine/core/game_object.h"
#include "engine/ui/ui_atlas.h"

namespace quendra {

void WWWAtlasHelper::Load(CallBack callBack, const std::string& url, const std::string& subAssetName) {
    mCallBack = std::move(callBack);
    uint64_t serial = 0;
    if (BeginLoad(serial)) Track(StartCoroutine(Download(url, subAssetName, serial)));
}

Routine WWWAtlasHelper::Download(std::string url, std::string subAssetName, uint64_t serial) {
    std::shared_ptr<AssetBundle> bundle = co_await FetchRemoteBundle(url);
    if (!bundle) co_return;
    auto tmpl = bundle->LoadAsset<TemplateAsset>(subAssetName);
    // Built while the archive is open, so the names it refers to still resolve.
    GameObject* object = tmpl ? tmpl->gameObject() : nullptr;
    UIAtlas* atlas = object ? object->GetComponent<UIAtlas>() : nullptr;
    bundle->Unload(false);
    if (!atlas || !IsLatest(serial) || !mCallBack) co_return;
    CallBack callBack = mCallBack;
    callBack(atlas);
}

}  // namespace quendra
