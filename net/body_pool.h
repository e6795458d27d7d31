// BodyPool: spare packet bodies, so a busy connection reuses the same few allocations instead of
// making one per packet. Not locked: each thread keeps its own and hands them over in batches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace quendra::SocketBase {

class BodyPool {
public:
    // A body larger than this is freed rather than kept, and the pool keeps no more than these in
    // all, so what it holds stays small whatever the peer sent.
    static constexpr std::size_t kMaxBodyCapacity = 64u << 10;
    static constexpr std::size_t kMaxBodies = 32768;
    static constexpr std::size_t kMaxBytes = 4u << 20;

    // Keeps the body when it is worth keeping and there is room; otherwise it is freed.
    void Put(std::vector<std::uint8_t>&& body) {
        const std::size_t capacity = body.capacity();
        if (capacity == 0 || capacity > kMaxBodyCapacity || bodies_.size() >= kMaxBodies ||
            bytes_ + capacity > kMaxBytes)
            return;
        bytes_ += capacity;
        bodies_.push_back(std::move(body));
        bodies_.back().clear();
    }
    // An empty body, with spare capacity when the pool had one.
    std::vector<std::uint8_t> Take() {
        if (bodies_.empty()) return {};
        std::vector<std::uint8_t> body = std::move(bodies_.back());
        bodies_.pop_back();
        bytes_ -= body.capacity();
        return body;
    }
    // Moves every body of `other` here, as far as the bounds allow; `other` is left empty.
    void Absorb(BodyPool& other) {
        if (bodies_.empty()) {
            std::swap(bodies_, other.bodies_);
            std::swap(bytes_, other.bytes_);
        } else {
            for (auto& body : other.bodies_) Put(std::move(body));
        }
        other.bodies_.clear();
        other.bytes_ = 0;
    }

    // Moves to `other` every body past the first `keep`, as far as its bounds allow.
    void GiveSurplus(BodyPool& other, std::size_t keep) {
        while (bodies_.size() > keep) other.Put(Take());
    }

    std::size_t size() const { return bodies_.size(); }
    bool empty() const { return bodies_.empty(); }

private:
    std::vector<std::vector<std::uint8_t>> bodies_;
    std::size_t bytes_ = 0;  // capacity held
};

}  // namespace quendra::SocketBase
