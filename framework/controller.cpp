// Dispatcher.
#include "framework/controller.h"

#include <algorithm>

namespace quendra {
namespace {
// Routes a notification by name either to a registered command or, when there is none, to the
// views listening to that name. Two locks divide the work: m_syncRoot guards the maps, and
// dispatching_ is held shared while listeners run so that removers can wait for them. This
// per-thread depth tells a remover that it was called from inside a dispatch.
thread_local int tDispatchDepth = 0;
}

void Controller::RegisterCommand(const std::string& name, CommandFactory factory) {
    std::lock_guard lock(m_syncRoot);
    m_commandMap[name] = std::move(factory);
}

void Controller::RemoveCommand(const std::string& name) {
    std::lock_guard lock(m_syncRoot);
    m_commandMap.erase(name);
}

bool Controller::HasCommand(const std::string& name) {
    std::lock_guard lock(m_syncRoot);
    return m_commandMap.count(name) > 0;
}

void Controller::RegisterViewCommand(IView* view, const std::vector<std::string>& names) {
    std::lock_guard lock(m_syncRoot);
    auto& list = m_viewCmdMap[view];
    for (const auto& n : names)
        if (std::find(list.begin(), list.end(), n) == list.end()) list.push_back(n);
}

void Controller::RemoveViewCommand(IView* view, const std::vector<std::string>& names) {
    {
        // Released before the wait below: a dispatch holds dispatching_ while it asks for
        // m_syncRoot, so waiting with this lock held could deadlock.
        std::lock_guard lock(m_syncRoot);
        auto it = m_viewCmdMap.find(view);
        if (it == m_viewCmdMap.end()) return;
        auto& list = it->second;
        for (const auto& n : names) list.erase(std::remove(list.begin(), list.end(), n), list.end());
        if (list.empty()) m_viewCmdMap.erase(it);
    }
    // A dispatch that collected this view before the removal may still be running elsewhere.
    if (tDispatchDepth == 0) std::unique_lock wait(dispatching_);
}

void Controller::RemoveView(IView* view) {
    {
        std::lock_guard lock(m_syncRoot);
        m_viewCmdMap.erase(view);
    }
    // Inside a dispatch this thread may itself hold dispatching_ shared, and asking for exclusive
    // ownership would then block on itself.
    if (tDispatchDepth == 0) std::unique_lock wait(dispatching_);
}

void Controller::ExecuteCommand(const Message& message) {
    CommandFactory factory;
    std::vector<IView*> views;
    // Taken before the views are collected, so a remover on another thread can't finish between
    // collecting a view and calling it.
    std::shared_lock running(dispatching_);
    {
        std::lock_guard lock(m_syncRoot);
        auto it = m_commandMap.find(message.m_name);
        if (it != m_commandMap.end()) {
            // Copied so that the command can be created after the lock is released, even if its
            // name is removed meanwhile.
            factory = it->second;
        } else {
            for (auto& [view, names] : m_viewCmdMap)
                if (std::find(names.begin(), names.end(), message.m_name) != names.end()) views.push_back(view);
        }
    }
    ++tDispatchDepth;
    if (factory) {
        running.unlock();  // commands do not touch listeners; don't hold removers up
        if (auto cmd = factory()) cmd->Execute(message);
    } else {
        for (IView* v : views) v->OnNotification(message);
    }
    --tDispatchDepth;
}

void Controller::Reset() {
    std::lock_guard lock(m_syncRoot);
    m_commandMap.clear();
    m_viewCmdMap.clear();
}

}  // namespace quendra
