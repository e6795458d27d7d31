// GrayUIController: shows everything below an object in grey and back. Sprites switch to a grey
// copy of their atlas (one copy per atlas, shared by every controller); texture widgets switch to
// the grey shader and back to the shader they had. The shared tables live while any controller does.
//
// The way back from a grey copy goes through the map from each copy to the atlas it was made from:
// an atlas whose own name holds "Gray" comes back too.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_atlas.h"
#include "engine/ui/ui_texture.h"
#include "framework/shell_context.h"

namespace quendra {

class GameObject;
class Material;
class UISprite;

// Orders handles by what they name, so a destroyed object does not move its entry.
struct RefOrder {
    template <class T>
    bool operator()(const Ref<T>& a, const Ref<T>& b) const {
        return a.Slot() != b.Slot() ? a.Slot() < b.Slot() : a.Generation() < b.Generation();
    }
};

struct GrayUIState {
    std::shared_ptr<Material> mGrayMaterial;
    std::map<Ref<UITexture>, std::string, RefOrder> mShaderTable;
    std::map<std::string, Ref<UIAtlas>> mGrayAtlasDic;
    std::map<std::string, Ref<UIAtlas>> mNormalAtasDic;
    std::map<std::string, std::string> grayToNormal;  // grey copy's name → its atlas's name
    int Index = 0;
};

class GrayUIController : public Component {
    QUENDRA_COMPONENT(GrayUIController)
public:
    static constexpr const char* kGrayAtlasShader = "Unlit/Transparent Colored grey";
    static constexpr const char* kGrayTextureShader = "Unlit/GrayShader";
    static constexpr const char* kNormalTextureShader = "Unlit/Transparent Colored";

    static inline std::shared_ptr<Material>& mGrayMaterial = ShellContext::State<GrayUIState>().mGrayMaterial;
    static inline auto& mShaderTable = ShellContext::State<GrayUIState>().mShaderTable;
    static inline auto& mGrayAtlasDic = ShellContext::State<GrayUIState>().mGrayAtlasDic;
    static inline auto& mNormalAtasDic = ShellContext::State<GrayUIState>().mNormalAtasDic;
    static inline int& Index = ShellContext::State<GrayUIState>().Index;

    bool mGray = false;
    bool targetGray = false;

    bool Gray() const { return mGray; }
    void SetGray(bool gray);

    // The controller on `obj`, added when missing.
    static GrayUIController* GetGrayController(GameObject* obj);
    static void SetGray(GameObject* obj, bool gray);
    static void ChangeObjectsToGray(GameObject* targetObj, bool gray);
    static void ChangeUITextureToGary(UITexture* texture, bool toGray);

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void Apply();
    static void SwitchAtlas(UISprite& sprite, bool gray);
    static UIAtlas* GrayCopyOf(UIAtlas& normal);
};

}  // namespace quendra
