// PanelManager ("PanelManager"): opens the game's screens for the scripts. A panel is a template
// of an asset bundle, copied under the UI root (the object tagged "GuiCamera") and given a
// LuaBehaviour so its events reach the panel's script module. It also copies single UI elements,
// runs the logout with its white screen, forwards the back-to-home request, and carries a game
// reset requested by the scripts to the next frame. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/lua/lua_value.h"
#include "framework/base.h"

namespace quendra {

class AutoResourceManager;
class GameObject;
class Transform;

class PanelManager : public Manager {
    QUENDRA_COMPONENT(PanelManager)
public:
    static constexpr const char* kRootTag = "GuiCamera";
    static constexpr const char* kWhiteScreenBundle = "Effect_Prefab_baipingqiehuan";
    static constexpr const char* kWhiteScreenEffect = "baipingqiehuan";
    static constexpr int kWhiteScreenSortingOrder = 10;
    static constexpr double kWhiteScreenSeconds = 1.0;
    static constexpr double kCancellationStepSeconds = 0.15;

    // The UI root, found on first use by its tag and kept; null while there is none.
    Transform* Parent();

    // Bundle `name`, template `name` + "Panel".
    void CreatePanel(const std::string& name, LuaFunction func = {});
    // Bundle `path`, template `name`.
    void CreatePanelWithPath(const std::string& path, const std::string& name, LuaFunction func = {});
    // Closes the UI root's child named `name`; nothing when there is none.
    void ClosePanel(const std::string& name);
    // A copy of the element template under `root`; null when the template or the root is missing.
    GameObject* GreateUiElement(const std::string& abName, const std::string& resName, GameObject* root,
                                const std::string& panelName);
    // The logout: the white screen, then after a moment the scene cleared and the cancellation
    // loading screen, whose end calls "Game"."OnCancellation".
    void Cancellation();
    // A game reset, performed on the next frame if the scripts are running then; `ischangeHd`
    // says whether it switches the art variant.
    void WillResetGame(bool ischangeHd);
    void ReturnHomePage();

    // Panel creations under way.
    int OpenCnt() const { return openCnt; }
    bool IsResetGame() const { return isResetGame; }

    void Update() override;

private:
    using TemplateGetter = std::function<GameObject*(AutoResourceManager&)>;
    void StartCreation(std::string name, TemplateGetter getter, LuaFunction func);
    Routine CreatePanelRoutine(std::string name, TemplateGetter getter, LuaFunction func);
    GameObject* Place(const GameObject* tmpl, Transform* parent);
    void CancellationStep();
    AutoResourceManager* Res();

    Ref<Transform> parent;
    int openCnt = 0;
    bool isResetGame = false;
    int64_t resetRequestFrame = 0;
};

}  // namespace quendra
