// Scene loading.
#include "engine/core/scene_manager.h"

#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/builtin_resources.h"
#include "engine/core/game_object.h"
#include "engine/core/json_access.h"
#include "engine/core/log.h"
#include "engine/core/object_template.h"
#include "engine/core/world.h"

namespace quendra {
namespace {
// Switches scenes in two steps: LoadScene queues the change, and Apply carries it out. Apply
// finds, reads and parses the resource before it touches the world, so a missing or unreadable
// scene leaves the current one in place. Then it destroys the old roots, builds the new objects
// and tells the listeners, with all bookkeeping in one static state.
struct SceneState {
    std::string active;
    int loads = 0;
    int nextId = 1;
    std::map<int, SceneManager::Listener> listeners;
};
SceneState& S() {
    static SceneState s;
    return s;
}

// The first match wins. A path "A/B" is found by "B" as well as by "A/B".
std::optional<std::string> FindScene(std::string_view name) {
    for (const auto& path : BuiltinResources::FindBySuffix(".scene.json")) {
        auto slash = path.rfind('/');
        std::string_view stem = slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
        if (stem == name || path == name) return path;
    }
    return std::nullopt;
}
}  // namespace

void SceneManager::LoadScene(std::string_view name) {
    // The load may run after the caller's string is gone, so the lambda captures its own copy.
    std::string n(name);
    World::Get().AtEndOfFrame([n] { Apply(n); });
}

void SceneManager::Apply(const std::string& name) {
    auto path = FindScene(name);
    std::optional<std::string> text = path ? BuiltinResources::Load(*path) : std::nullopt;
    if (!text) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it is not among the built-in resources");
        return;
    }
    auto json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        Log::Error("Scene '" + name + "' is not valid JSON");
        return;
    }
    JsonFields fields(*path);
    // A null array without an error still counts as a load and gives an empty scene.
    const nlohmann::json* objects = fields.Array(json, "objects");
    if (!fields.ok()) {
        Log::Error("Scene '" + name + "' cannot be loaded: " + fields.error());
        return;
    }
    auto& world = World::Get();
    for (GameObject* root : world.RootObjects())
        if (!root->keepOnLoad()) world.DestroyImmediate(root);
    // Set before the objects are built, so their Awake already sees the new scene name and load
    // count.
    S().active = name;
    ++S().loads;
    // A malformed object is logged with its key and left out; the rest of the scene loads.
    if (objects) {
        size_t i = 0;
        for (const auto& node : *objects)
            ObjectTemplate::Instantiate(node, nullptr, *path + ": objects[" + std::to_string(i++) + "]");
    }
    // Iterates over a copy because a listener may add or remove listeners. One removed during this
    // loop is still called for this load.
    auto listeners = S().listeners;
    for (auto& [id, fn] : listeners) fn(name);
}

const std::string& SceneManager::ActiveSceneName() { return S().active; }
int SceneManager::LoadCount() { return S().loads; }

int SceneManager::AddSceneLoaded(Listener listener) {
    int id = S().nextId++;
    S().listeners[id] = std::move(listener);
    return id;
}

void SceneManager::RemoveSceneLoaded(int id) { S().listeners.erase(id); }

// nextId is kept, so an id handed out before the reset cannot remove a listener added after it.
void SceneManager::Reset() {
    S().active.clear();
    S().loads = 0;
    S().listeners.clear();
}

}  // namespace quendra
