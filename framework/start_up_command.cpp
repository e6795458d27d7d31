// Start command.
#include "framework/start_up_command.h"

#include "engine/core/game_object.h"
#include "framework/app_view.h"
#include "framework/facade.h"
#include "framework/manager_list.h"
#include "framework/noti_const.h"

namespace quendra {

// Adds an AppView to the GlobalGenerator object if the scene has one, then runs the commands_
// hook, when set, on the facade before any manager is added.
void StartUpCommand::Execute(const Message&) {
    if (GameObject* generator = GameObject::Find("GlobalGenerator")) generator->AddComponent<AppView>();
    auto& facade = AppFacade::Instance();
    if (commands_) commands_(facade);
    ManagerList::AddManagers(facade);
}

}  // namespace quendra
