// Framework component types.
#include "framework/framework_components.h"

#include "engine/core/component_registry.h"
#include "framework/app_view.h"
#include "framework/object_pool_manager.h"
#include "framework/timer_manager.h"

namespace quendra {

// Registers the framework's component types together with the base each one derives from. Every
// base named here is registered before the types that name it, and Base itself is entered without
// one.
void RegisterFrameworkComponents() {
    ComponentRegistry::Register<Base>();
    ComponentRegistry::Register<Manager>().base<Base>();
    ComponentRegistry::Register<View>().base<Base>();
    ComponentRegistry::Register<AppView>().base<View>();
    ComponentRegistry::Register<TimerManager>().base<Manager>();
    ComponentRegistry::Register<ObjectPoolManager>().base<Manager>();
}

}  // namespace quendra
