// Constants the resource subsystem shares: the HD flag, the bundle folders and the fixed bundle lists.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/assets/asset.h"
#include "framework/shell_context.h"

namespace quendra {

class GameObject;

struct AutoResourceConst {
    struct VariantState {
        bool isHD = false;
    };
    // Load the "_hd" variant of each bundle when one exists.
    static inline bool& isHD = ShellContext::State<VariantState>().isHD;
    // Persistent int: 0 not chosen, 1 normal, 2 HD.
    static constexpr const char* SaveHDSTR = "GlimmerveilIsHD";
    static constexpr const char* AnimationPath = "Animation";
    static constexpr int kHDMemoryMB = 4500;

    // The data folder's, then the packaged content's bundle folder (both end in "/").
    static std::string ABResPath();
    static std::string StreamABResPath();

    // Loaded into the memory-resident set when the main scene first loads, in this order.
    static constexpr std::array<const char*, 11> MianWriteRes = {
        "atlas_common_1",        "atlas_common_2",     "atlas_common_3",   "atlas_common_heroscard",
        "atlas_common_item",     "atlas_common_skill", "effect_prefab_baipingqiehuan",
        "uiprefab_flytext",      "uiprefab_runlamp",   "uiprefab_stepguid", "effect_prefab_xinshouyindao_ui_1"};
    static constexpr std::array<const char*, 1> PvpRes = {"Effect_Prefab_junyan_jiaozhanshengli"};

    // At least 4500 MB of system memory.
    static bool CheckMemory();

    // A deep copy through the engine's own serialisation; null for null.
    static GameObject* DeepCopy(const GameObject* obj);
    template <class T>
        requires std::is_base_of_v<Asset, T>
    static std::shared_ptr<T> DeepCopy(const std::shared_ptr<T>& obj) {
        return obj ? std::make_shared<T>(*obj) : nullptr;
    }
};

}  // namespace quendra
