// Panels on a UI root (the camera object tagged "GuiCamera") with the registered managers the
// panels use: the Lua host with its scripts running, the resource manager over packed bundles,
// and the panel manager; a sound player for the button sounds.
#pragma once

#include <string>
#include <vector>

#include "audio/exports.h"
#include "audio/sound_msg.h"
#include "engine/audio/audio_source.h"
#include "engine/core/input.h"
#include "engine/exports.h"
#include "engine/lua/binding.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_root.h"
#include "framework/exports.h"
#include "framework/framework_components.h"
#include "panels/exports.h"
#include "panels/lua_behaviour.h"
#include "panels/panel_hooks.h"
#include "panels/panel_manager.h"
#include "panels/panels_setup.h"
#include "resources/exports.h"
#include "resources/resource_fixture.h"
#include "scripting/exports.h"
#include "scripting/lua_manager.h"
#include "scripting/scripting_setup.h"

namespace quendra::test {

inline void OpenPanelTestExports(LuaState& L) {
    AliasNamespaces(L, "Quendra", {"Engine"});
    open_engine(L);
    open_framework(L);
    open_scripting(L);
    open_resources(L);
    open_audio(L);
    open_panels(L);
}

class PanelTest : public ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        Screen::SetResolution(1136, 640);
        Input::Reset();
        UICamera::ResetState();
        UIRoot::ResetShared();
        RegisterUIComponents();
        RegisterFrameworkComponents();
        RegisterScriptingComponents();
        RegisterPanelComponents();
        LuaManager::SetExports(&OpenPanelTestExports);
        LuaManager::isStart = false;
    }
    void TearDown() override {
        LuaManager::isStart = false;
        LuaManager::SetExports(nullptr);
        Input::Reset();
        UICamera::ResetState();
        UIRoot::ResetShared();
        Screen::SetResolution(1920, 1080);
        ResourceTest::TearDown();
    }

    // Packs the bundles, then makes the root, the managers and a started Lua state.
    void Start() {
        Pack();
        auto* uiRoot = GameObject::Create("UI Root");
        uiRoot->AddComponent<UIRoot>();
        auto* cam = GameObject::Create("Camera");
        cam->SetTag("GuiCamera");
        cam->transform()->SetParent(uiRoot->transform(), false);
        camera = cam->AddComponent<UICamera>();
        res = Manager();
        lua = AppFacade::Instance().AddManager<LuaManager>("LuaScriptMgr");
        panels = AppFacade::Instance().AddManager<PanelManager>("PanelManager");
        LuaManager::isStart = true;
        Lua("events = {}\nfunction note(s) events[#events + 1] = s end");
    }

    void Lua(const std::string& code) {
        auto r = lua->lua()->DoString(code);
        ASSERT_TRUE(r) << r.error;
    }
    LuaResult Eval(const std::string& code) { return lua->lua()->DoString(code); }
    // What the scripts noted with note(...), in order; cleared.
    std::vector<std::string> Events() {
        std::vector<std::string> out;
        for (const LuaValue& v : lua->lua()->GetGlobal("events").AsTable().ToArray()) out.push_back(v.ToString());
        Lua("events = {}");
        return out;
    }

    SoundMsg* NewSound() {
        GameObject* go = GameObject::Create("Sound");
        go->AddComponent<AudioSource>()->playOnAwake = false;
        go->AddComponent<AudioSource>()->playOnAwake = false;
        return go->AddComponent<SoundMsg>();
    }

    Transform* root() { return camera->transform(); }

    UICamera* camera = nullptr;
    AutoResourceManager* res = nullptr;
    LuaManager* lua = nullptr;
    PanelManager* panels = nullptr;
};

}  // namespace quendra::test
