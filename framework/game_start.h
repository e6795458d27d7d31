// Entry component of the first scene "main": host identifiers, orientation, the game manager object,
// and the game reset.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "framework/base.h"

namespace quendra {

class GameStart : public Component {
    QUENDRA_COMPONENT(GameStart)
public:
    static inline bool Init = false;
    static inline Ref<GameObject> gm;
    static inline int resetIndex = 0;
    static inline bool isChangeHD = false;

    void Awake() override;
    void OnApplicationPause(bool paused) override;

    static void StartGame();
    static void RestGame();

    static void ResetForTests();
};

// Runs the registry's start-up before its first frame.
class Main : public Component {
    QUENDRA_COMPONENT(Main)
public:
    void Start() override;
};

}  // namespace quendra
