// The start command: developer overlay, the socket command, and the managers in their fixed order.
#pragma once

#include "framework/message.h"
#include "framework/shell_context.h"

namespace quendra {

class AppFacade;

class StartUpCommand : public ControllerCommand {
public:
    void Execute(const Message& message) override;
    // The commands of higher layers (the socket command), registered at every start-up.
    using CommandRegistration = void (*)(AppFacade&);
    static void SetCommands(CommandRegistration registration) { commands_ = registration; }

private:
    struct CommandsState {
        CommandRegistration registration = nullptr;
    };
    static inline CommandRegistration& commands_ = ShellContext::State<CommandsState>().registration;
};

}  // namespace quendra
