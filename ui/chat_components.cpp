// Registration of the chat widgets.
#include "ui/chat_components.h"

#include "engine/core/component_registry.h"

namespace quendra {

void RegisterChatComponents() {
    ComponentRegistry::RegisterDescribed<ChatLabel>();
    ComponentRegistry::RegisterDescribed<ChatScrollView>();
}

}  // namespace quendra
