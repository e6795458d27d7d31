// Script exports of the shell, and the list of every folder's exports.
#include "shell/exports.h"

#include "actions/exports.h"
#include "audio/exports.h"
#include "battle/exports.h"
#include "characters/exports.h"
#include "engine/exports.h"
#include "engine/lua/binding.h"
#include "framework/app_const.h"
#include "framework/exports.h"
#include "map/exports.h"
#include "net/exports.h"
#include "panels/exports.h"
#include "platform/exports.h"
#include "resources/exports.h"
#include "scripting/exports.h"
#include "shell/game_start.h"
#include "ui/exports.h"
#include "update/exports.h"

namespace quendra {

void open_shell(LuaState& L) {
    ObjectClass<GameStart, Component>(L, "Quendra", "GameStart")
        .staticProperty("Init", [] { return GameStart::Init; })
        .staticProperty("resetIndex", [] { return GameStart::resetIndex; })
        .staticProperty("isChangeHD", [] { return GameStart::isChangeHD; }, [](bool v) { GameStart::isChangeHD = v; })
        .staticFunction("StartGame", &GameStart::StartGame)
        .staticFunction("RestGame", &GameStart::RestGame);
}

void OpenAllExports(LuaState& L) {
    // Classes with a namespace of their own live in its global table, reachable under Quendra too.
    AliasNamespaces(L, AppConst::AppName, {"Engine"});
    open_engine(L);
    open_framework(L);
    open_scripting(L);
    open_net(L);
    open_resources(L);
    open_audio(L);
    open_panels(L);
    open_platform(L);
    open_characters(L);
    open_actions(L);
    open_battle(L);
    open_map(L);
    open_ui(L);
    open_update(L);
    open_shell(L);
}

}  // namespace quendra
