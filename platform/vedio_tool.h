// VedioTool: plays the game's short videos full screen, then calls back, and tells the host's video
// class the mode of the running video ("type", -1 when none).
#pragma once

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/lua/lua_value.h"
#include "framework/shell_context.h"

namespace quendra::Vedio {

class VedioTool : public Component {
    QUENDRA_COMPONENT(VedioTool)
public:
    static constexpr const char* kTemplate = "FristLoad/Prefabs/Vedio/VedioPrefab";
    static constexpr const char* kCameraTag = "VedioCamera";
    static constexpr const char* kMovieChild = "movie";

    struct PlayerState {
        // The camera's object, the one instance of the video template under it.
        Ref<GameObject> VedioCamera;
        Ref<GameObject> curVedio;
    };
    static PlayerState& S() { return ShellContext::State<PlayerState>(); }
    static inline Ref<GameObject>& VedioCamera = S().VedioCamera;
    static inline Ref<GameObject>& curVedio = S().curVedio;

    LuaFunction func;             // released with the component
    std::function<void()> afunc;
    float delayed = 0;
    bool isRet = false;

    // `_type` is a VedieEnum number; any other number plays nothing, and the callbacks still run.
    static void PlayVedio(int _type, float _delayed, LuaFunction _func);
    static void PlayVedio(int _type, float _delayed, std::function<void()> _func);
    static void PlayVedioWithName(const std::string& _name, int type, LuaFunction _func);
    // Resuming always clears the host's field (GameStart forwards pause here; the engine hook is not used).
    static void OnAppPause(bool paused);

    // The player component, made on first use (null only when no object can be made).
    static VedioTool* GetPlayer();
    static const char* jc();

    void OnDestroy() override;

private:
    void Play(const std::string& path, int mode, LuaFunction script, std::function<void()> plain);
    Routine PlayRoutine(std::string path, int mode, LuaFunction script, std::function<void()> plain);
};

}  // namespace quendra::Vedio

namespace quendra {
// Component type and the pause step (video first, order 10).
void RegisterVideoComponents();
}  // namespace quendra
