// All content component types at once.
#include "engine/assets/content_components.h"

#include "engine/audio/audio_components.h"
#include "engine/render/render_components.h"
#include "engine/skeleton/skeleton_components.h"

namespace quendra {

void RegisterContentComponents() {
    RegisterRenderComponents();
    RegisterAudioComponents();
    RegisterSkeletonComponents();
}

}  // namespace quendra
