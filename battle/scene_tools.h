// SceneTools: switches between the battle scene and the map scene behind the loading screen and,
// a second after any scene has loaded, tells the scripts which one is ready.
#pragma once

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace quendra {

// The loading screen lives in a higher folder; the shell connects these when it opens.
struct SceneLoadingHooks {
    // Opens the screen (with `loadingStage`, also asks for its loading stage).
    std::function<void(bool loadingStage)> open;
    std::function<void(float)> progress;
    std::function<void()> close;
    std::function<bool()> isOpen;
    static void Set(SceneLoadingHooks hooks);
    static const SceneLoadingHooks& Get();
};

class SceneTools : public Component {
    QUENDRA_COMPONENT(SceneTools)
public:
    static constexpr const char* kObjectName = "sceneTools";
    static constexpr const char* kBattleScene = "Battle";
    static constexpr const char* kMapScene = "main";
    static constexpr const char* kModule = "BattleManager";
    static constexpr const char* kEnterBattle = "EnterBattle";
    static constexpr const char* kGotoMap = "GotoMap";
    static constexpr double kHandOffSeconds = 1.0;

    // Shell context.
    static float& pro;
    static Ref<SceneTools>& mInstance;
    static std::string& sce;

    // The one persistent instance, made on first call.
    static SceneTools* Instance();
    static void GotoBattle();
    static void GotoMap();
    static void OnSceneLoad(const std::string& sc);
    void pross();

    void Awake() override;

private:
    static void Subscribe();
    static void Switch(const char* scene);
};

}  // namespace quendra
