// Base lookups.
#include "framework/base.h"

namespace quendra {

// Links components to the facade and the controller, caching the managers it finds and passing
// listener changes on.
AppFacade& Base::facade() { return AppFacade::Instance(); }

Component* Base::Lookup(Ref<Component>& cache, const char* name) {
    // A failed lookup leaves the cache empty, so the next call tries again.
    if (!cache) cache = facade().GetManagerComponent(name);
    return cache.Get();
}

void Base::RegisterMessage(IView* listener, const std::vector<std::string>& names) {
    if (listener && !names.empty()) Controller::Instance().RegisterViewCommand(listener, names);
}

void Base::RemoveMessage(IView* listener, const std::vector<std::string>& names) {
    if (listener && !names.empty()) Controller::Instance().RemoveViewCommand(listener, names);
}

// The controller stores raw view pointers, so the entry must go.
void View::OnDestroy() { Controller::Instance().RemoveView(this); }

}  // namespace quendra
