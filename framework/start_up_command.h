// The start command: developer overlay, the socket command, and the managers in their fixed order.
#pragma once

#include "framework/message.h"

namespace quendra {

class StartUpCommand : public ControllerCommand {
public:
    void Execute(const Message& message) override;
};

}  // namespace quendra
