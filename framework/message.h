// Notifications, commands and listeners of the framework dispatcher.
#pragma once

#include <any>
#include <string>

namespace quendra {

struct Message {
    std::string m_name;
    std::string m_type;  // not read by the shell
    std::any m_body;
    Message(std::string name, std::any body = {}, std::string type = {})
        : m_name(std::move(name)), m_type(std::move(type)), m_body(std::move(body)) {}
    const std::string& Name() const { return m_name; }
    const std::any& Body() const { return m_body; }
};

// A command: made anew for every dispatch of a notification mapped to it.
class ControllerCommand {
public:
    virtual ~ControllerCommand() = default;
    virtual void Execute(const Message& message) {}
};

// A listener of notifications by name. The hook runs on the sender's thread.
class IView {
public:
    virtual ~IView() = default;
    virtual void OnNotification(const Message& message) = 0;
};

}  // namespace quendra
