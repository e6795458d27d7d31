// Callback lists of the UI toolkit (slider changes, tween finishes): callbacks keep an id so one can
// be removed again, and a list may change while it runs.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace quendra {

class EventDelegateList {
public:
    using Callback = std::function<void()>;

    // Returns the id to remove it with; a one-shot callback is dropped after its first run.
    uint64_t Add(Callback fn, bool oneShot = false) {
        uint64_t id = ++lastId_;
        entries_.push_back({id, std::move(fn), oneShot});
        return id;
    }
    // Replaces every callback by `fn`.
    uint64_t Set(Callback fn) {
        Clear();
        return Add(std::move(fn));
    }
    bool Remove(uint64_t id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->id == id) {
                entries_.erase(it);
                return true;
            }
        return false;
    }
    void Clear() { entries_.clear(); }
    bool empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }

    // Runs a snapshot: callbacks added meanwhile wait for the next run; removed ones still run once.
    void Execute() {
        auto snapshot = entries_;
        for (const auto& e : snapshot)
            if (e.oneShot) Remove(e.id);
        for (const auto& e : snapshot)
            if (e.fn) e.fn();
    }

private:
    struct Entry {
        uint64_t id;
        Callback fn;
        bool oneShot;
    };
    std::vector<Entry> entries_;
    uint64_t lastId_ = 0;
};

}  // namespace quendra
