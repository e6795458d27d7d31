// The command dispatcher: notification name -> command type, listener -> names it listens to.
// Any thread may send; the maps are guarded by one lock, commands and listeners run after it
// is released. The dispatcher is a state of the shell context.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

#include "framework/message.h"
#include "framework/shell_context.h"

namespace quendra {

class Controller {
public:
    using CommandFactory = std::function<std::unique_ptr<ControllerCommand>()>;

    static Controller& Instance() { return ShellContext::State<Controller>(); }

    void RegisterCommand(const std::string& name, CommandFactory factory);
    template <class T>
    void RegisterCommand(const std::string& name) {
        RegisterCommand(name, [] { return std::unique_ptr<ControllerCommand>(new T()); });
    }
    void RemoveCommand(const std::string& name);
    bool HasCommand(const std::string& name);

    void RegisterViewCommand(IView* view, const std::vector<std::string>& names);
    // Waits for dispatches to `view` running on other threads, so a destroyed view is never called.
    void RemoveViewCommand(IView* view, const std::vector<std::string>& names);
    void RemoveView(IView* view);

    void ExecuteCommand(const Message& message);
    // The shell context's reset: forgets every command and listener.
    void Reset();

private:
    std::mutex m_syncRoot;
    std::map<std::string, CommandFactory> m_commandMap;
    std::map<IView*, std::vector<std::string>> m_viewCmdMap;
    std::shared_mutex dispatching_;
};

}  // namespace quendra
