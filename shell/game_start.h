// Entry component of the first scene "main": host identifiers, orientation, the game manager object,
// and the game reset.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "framework/base.h"
#include "framework/game_reset.h"
#include "framework/shell_context.h"

namespace quendra {

class GameStart : public Component {
    QUENDRA_COMPONENT(GameStart)
public:
    struct StartState {
        bool Init = false;
        Ref<GameObject> gm;
    };
    static inline bool& Init = ShellContext::State<StartState>().Init;
    static inline Ref<GameObject>& gm = ShellContext::State<StartState>().gm;
    static inline int& resetIndex = GameReset().resetIndex;
    static inline bool& isChangeHD = GameReset().isChangeHD;

    void Awake() override;
    void OnApplicationPause(bool paused) override;

    static void StartGame();
    static void RestGame();

};

// Runs the registry's start-up before its first frame.
class Main : public Component {
    QUENDRA_COMPONENT(Main)
public:
    void Start() override;
};

}  // namespace quendra
