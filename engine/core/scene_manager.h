// Scenes by name from the built-in resources ("<name>.scene.json": {"objects": [templates...]}).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quendra {

class SceneManager {
public:
    // Replaces the scene at the end of the current frame (now when no frame runs): every object
    // not kept across loads is destroyed, then the scene's objects are made and woken.
    static void LoadScene(std::string_view name);
    static const std::string& ActiveSceneName();
    static int LoadCount();

    using Listener = std::function<void(const std::string& sceneName)>;
    // Called after a scene's objects are awake; returns an id for Remove.
    static int AddSceneLoaded(Listener listener);
    static void RemoveSceneLoaded(int id);
    static void Reset();

private:
    static void Apply(const std::string& name);
};

}  // namespace quendra
