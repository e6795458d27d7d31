// Registry names of the managers.
#pragma once

namespace quendra {

// Holds the registry keys of the managers, where the text and not the constant's name is the key.
// Network and MapManager are absent from ManagerList::kOrder, so ManagerList::Provide rejects
// those two.
struct ManagerName {
    static constexpr const char* Lua = "LuaScriptMgr";
    static constexpr const char* Game = "GameManager";
    static constexpr const char* Timer = "TimeManager";
    static constexpr const char* Sound = "SoundManager";
    static constexpr const char* Panel = "PanelManager";
    static constexpr const char* Network = "NetworkManager";
    static constexpr const char* Resource = "AutoResourceManager";
    static constexpr const char* Thread = "ThreadManager";
    static constexpr const char* ObjectPool = "ObjectPoolManager";
    static constexpr const char* MapManager = "MapManager";
};

}  // namespace quendra
