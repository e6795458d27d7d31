// Templates and scenes from arbitrary text: one that fails leaves nothing in the world; one that
// loads survives a frame. Each input gets a fresh world.
#include "engine/assets/content_components.h"
#include "engine/audio/audio_components.h"
#include "engine/core/game_object.h"
#include "engine/core/object_template.h"
#include "engine/core/scene_manager.h"
#include "engine/core/world.h"
#include "engine/render/render_components.h"
#include "engine/skeleton/skeleton_components.h"
#include "engine/ui/ui_components.h"
#include "fuzz/targets.h"

int quendra::fuzz::FuzzObjectTemplate(const std::uint8_t* data, std::size_t size) {
    static const bool registered = [] {
        RegisterRenderComponents();
        RegisterAudioComponents();
        RegisterSkeletonComponents();
        RegisterUIComponents();
        RegisterContentComponents();
        return true;
    }();
    (void)registered;
    World::Shutdown();
    SceneManager::Reset();
    const std::size_t before = World::Get().objects().size();
    GameObject* root = ObjectTemplate::InstantiateText(Text(data, size), "fuzz.json");
    if (!root) {
        Check(World::Get().objects().size() == before);
    } else {
        (void)ObjectTemplate::Serialize(root);
        World::Get().Tick(1.0 / 60);
    }
    World::Shutdown();
    SceneManager::Reset();
    return 0;
}
