// Grey atlas copies, the grey shader and the shared tables.
#include "ui/gray_ui_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "engine/ui/ui_sprite.h"

namespace quendra {

// Turns the sprites and textures below an object grey by swapping atlases and shaders, and
// restores them from shared tables. A request sets targetGray, and Apply() carries it out only
// while the object is active in the hierarchy; otherwise OnEnable() picks it up later. mGray holds
// the state last applied, so the swap runs only on a change. Index counts the living controllers,
// and the last one to go destroys the grey atlases and empties the tables.
void GrayUIController::Awake() {
    // The first controller opens the tables (Index going from 0 to 1); they close with the last.
    ++Index;
    // Records atlases under their display names; try_emplace keeps the first atlas seen for a
    // name. SwitchAtlas() adds those that turn up later.
    for (UISprite* s : gameObject()->GetComponentsInChildren<UISprite>())
        if (UIAtlas* a = s->atlas.Get()) mNormalAtasDic.try_emplace(a->displayName(), Ref<UIAtlas>(a));
}

void GrayUIController::OnEnable() { Apply(); }

void GrayUIController::OnDestroy() {
    if (--Index > 0) return;
    Index = 0;
    mShaderTable.clear();
    // The copies live on objects created by GrayCopyOf(), so these are destroyed before the
    // handles to them are dropped.
    for (auto& [_, copy] : mGrayAtlasDic)
        if (UIAtlas* a = copy.Get()) World::Get().Destroy(a->gameObject());
    mGrayAtlasDic.clear();
    mNormalAtasDic.clear();
    ShellContext::State<GrayUIState>().grayToNormal.clear();
}

void GrayUIController::SetGray(bool gray) {
    if (gray == mGray) return;
    targetGray = gray;
    Apply();
}

void GrayUIController::Apply() {
    if (!gameObject()->activeInHierarchy() || targetGray == mGray) return;
    // The state is set before the walk, so a repeated request for the same state ends at the check
    // above.
    mGray = targetGray;
    ChangeObjectsToGray(gameObject(), mGray);
}

// Returns null only for a null object, apart from what AddComponent itself may return.
GrayUIController* GrayUIController::GetGrayController(GameObject* obj) {
    if (!obj) return nullptr;
    if (auto* c = obj->GetComponent<GrayUIController>()) return c;
    return obj->AddComponent<GrayUIController>();
}

void GrayUIController::SetGray(GameObject* obj, bool gray) {
    if (GrayUIController* c = GetGrayController(obj)) c->SetGray(gray);
}

void GrayUIController::ChangeObjectsToGray(GameObject* targetObj, bool gray) {
    if (!targetObj) return;
    // The argument true takes in hidden children too, so they already have the right look when
    // shown later.
    for (UISprite* s : targetObj->GetComponentsInChildren<UISprite>(true))
        if (s->atlas) SwitchAtlas(*s, gray);
    for (UITexture* t : targetObj->GetComponentsInChildren<UITexture>(true))
        if (!t->mainTexture.empty()) ChangeUITextureToGary(t, gray);
}

UIAtlas* GrayUIController::GrayCopyOf(UIAtlas& normal) {
    const std::string name = normal.displayName();
    // An entry whose atlas has been destroyed falls through, and a new copy replaces it under the
    // same name.
    if (auto it = mGrayAtlasDic.find(name); it != mGrayAtlasDic.end())
        if (UIAtlas* copy = it->second.Get()) return copy;
    const std::string copyName = name + "Gray";
    GameObject* go = GameObject::Create(copyName);
    auto* copy = go->AddComponent<UIAtlas>();
    copy->atlasName = copyName;
    copy->textureName = normal.textureName;
    copy->pixelSize = normal.pixelSize;
    copy->sprites = normal.sprites;
    // The copy gets its own material with the grey shader but draws from the same texture, so
    // sprites still on the normal atlas keep their colours.
    auto material = std::make_shared<Material>(copyName, Shader::FindOrPlaceholder(kGrayAtlasShader));
    material->SetMainTexture(normal.texture());
    copy->spriteMaterial = material;
    mGrayMaterial = material;
    mGrayAtlasDic[name] = Ref<UIAtlas>(copy);
    // For an atlas "Icons" this stores "IconsGray" → "Icons", the entry SwitchAtlas() needs to
    // find the way back.
    ShellContext::State<GrayUIState>().grayToNormal[copyName] = name;
    return copy;
}

void GrayUIController::SwitchAtlas(UISprite& sprite, bool gray) {
    UIAtlas* atlas = sprite.atlas.Get();
    const std::string name = atlas->displayName();
    auto& grayToNormal = ShellContext::State<GrayUIState>().grayToNormal;
    const auto source = grayToNormal.find(name);
    if (gray) {
        if (source != grayToNormal.end()) return;  // already a grey copy: no copy of a copy
        mNormalAtasDic.try_emplace(name, Ref<UIAtlas>(atlas));
        sprite.atlas = Ref<UIAtlas>(GrayCopyOf(*atlas));
        return;
    }
    // A name without an entry belongs to a normal atlas and is looked up as it stands, so
    // restoring a sprite that is not grey gives it the atlas recorded under its own name.
    const std::string normalName = source != grayToNormal.end() ? source->second : name;
    auto it = mNormalAtasDic.find(normalName);
    if (it == mNormalAtasDic.end() || !it->second) {
        Log::Error("错误" + normalName);
        return;
    }
    sprite.atlas = it->second;
}

void GrayUIController::ChangeUITextureToGary(UITexture* texture, bool toGray) {
    if (!texture) return;
    const Ref<UITexture> key(texture);
    if (toGray) {
        // try_emplace keeps the shader recorded first. A second grey call would otherwise store
        // the grey shader as the one to restore.
        mShaderTable.try_emplace(key, texture->shader);
        texture->shader = kGrayTextureShader;
        return;
    }
    auto it = mShaderTable.find(key);
    // A texture that was never turned grey here has no entry and gets the standard shader.
    texture->shader = it != mShaderTable.end() ? it->second : kNormalTextureShader;
}

}  // namespace quendra
