// The results of one bridge call. Script functions called from C++ return a value or two, so
// the first few live inside the object and only longer answers go to the heap.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "engine/lua/lua_value.h"

namespace quendra::Util {

class CallResults {
public:
    static constexpr size_t kInline = 3;

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const LuaValue* data() const { return spilled_ ? spill_.data() : inline_.data(); }
    LuaValue* data() { return spilled_ ? spill_.data() : inline_.data(); }
    const LuaValue* begin() const { return data(); }
    const LuaValue* end() const { return data() + size_; }
    LuaValue* begin() { return data(); }
    LuaValue* end() { return data() + size_; }
    const LuaValue& operator[](size_t i) const { return data()[i]; }
    LuaValue& operator[](size_t i) { return data()[i]; }
    const LuaValue& front() const { return data()[0]; }
    const LuaValue& back() const { return data()[size_ - 1]; }

    // Room for n values without a later move; beyond kInline this is the one allocation.
    void reserve(size_t n) {
        if (spilled_) {
            spill_.reserve(n);
        } else if (n > kInline) {
            spill_.reserve(n);
            for (size_t i = 0; i < size_; ++i) spill_.push_back(std::move(inline_[i]));
            spilled_ = true;
        }
    }
    void push_back(LuaValue v) {
        if (!spilled_ && size_ < kInline) {
            inline_[size_++] = std::move(v);
            return;
        }
        if (!spilled_) reserve(2 * kInline);
        spill_.push_back(std::move(v));
        ++size_;
    }

private:
    std::array<LuaValue, kInline> inline_;
    std::vector<LuaValue> spill_;  // every value, once they outgrew inline_
    size_t size_ = 0;
    bool spilled_ = false;
};

}  // namespace quendra::Util
