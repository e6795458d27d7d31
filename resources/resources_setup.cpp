// Resource subsystem set-up.
#include "resources/resources_setup.h"

#include "engine/assets/content_components.h"
#include "engine/core/component_registry.h"
#include "framework/facade.h"
#include "framework/game_reset.h"
#include "framework/manager_list.h"
#include "framework/reset_steps.h"
#include "resources/auto_resource_manager.h"
#include "resources/www_atlas_helper.h"
#include "resources/www_prefab_helper.h"
#include "resources/www_texture_helper.h"

namespace quendra {

void RegisterResourceComponents() {
    // Bundle templates name the engine's content components.
    RegisterContentComponents();
    ComponentRegistry::Register<AutoResourceManager>().base<Manager>();
    ManagerList::Provide<AutoResourceManager>("AutoResourceManager");
    ComponentRegistry::Register<WWWTextureHelper>().field("tex", &WWWTextureHelper::tex);
    ComponentRegistry::Register<WWWAtlasHelper>();
    ComponentRegistry::Register<WWWPrefabHelper>();
    ResetSteps::AddBeforeDestroy(40, "resources", [] {
        auto* mgr = AppFacade::Instance().GetManager<AutoResourceManager>("AutoResourceManager");
        if (!mgr) return;
        // An HD switch needs every bundle again in the other variant; otherwise residents stay.
        if (GameReset().isChangeHD)
            mgr->ClearAllRes();
        else
            mgr->ClearScene();
    });
}

}  // namespace quendra
