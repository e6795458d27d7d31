// The double-array byte trie: insertion, relocation and the free-cell list.
#include "ui/byte_trie.h"

#include <algorithm>

namespace quendra {

namespace {
// Free cells tried as a base before placing a crowded node past the end: keeps insertion near
// linear while the array stays dense.
constexpr int kMaxTries = 256;
}  // namespace

ByteTrie::ByteTrie() {
    cells_.push_back({0, kRootCheck});
    next_.push_back(-1);
    prev_.push_back(-1);
    Grow(1024);
}

void ByteTrie::Add(std::string_view word) {
    if (word.empty()) return;
    Node s = kRoot;
    for (char ch : word) {
        const auto c = static_cast<uint8_t>(ch);
        Node t = Child(s, c);
        s = t != kNone ? t : Insert(s, c);
    }
    cells_[s].base |= kLastBit;
}

ByteTrie::Node ByteTrie::Insert(Node s, uint8_t c) {
    ++nodes_;
    const uint32_t b = Base(s);
    if (b != 0 && cells_[b + c].check == kFree) {
        Take(b + c, s);
        return b + c;
    }
    // First child, or a collision: find a base for all children and move the old ones there.
    uint8_t kids[256];
    size_t count = 0;
    if (b != 0)
        for (int x = 0; x < 256; ++x)
            if (cells_[b + static_cast<uint32_t>(x)].check == static_cast<int32_t>(s)) kids[count++] = static_cast<uint8_t>(x);
    kids[count++] = c;
    std::sort(kids, kids + count);
    const uint32_t nb = FindBase(kids, count);
    for (size_t i = 0; i < count; ++i) {
        if (kids[i] == c) continue;
        const uint32_t from = b + kids[i], to = nb + kids[i];
        Take(to, s);
        cells_[to].base = cells_[from].base;
        // The moved node's own children now name its new cell.
        if (const uint32_t gb = cells_[from].base & kBaseMask; gb != 0)
            for (uint32_t y = 0; y < 256; ++y)
                if (cells_[gb + y].check == static_cast<int32_t>(from)) cells_[gb + y].check = static_cast<int32_t>(to);
        Release(from);
    }
    cells_[s].base = (cells_[s].base & kLastBit) | nb;
    Take(nb + c, s);
    return nb + c;
}

bool ByteTrie::Fits(uint32_t base, const uint8_t* kids, size_t count) const {
    for (size_t i = 0; i < count; ++i) {
        const size_t cell = base + kids[i];
        if (cell < cells_.size() && cells_[cell].check != kFree) return false;
    }
    return true;
}

uint32_t ByteTrie::FindBase(const uint8_t* kids, size_t count) {
    uint32_t found = 0;
    if (freeHead_ >= 0) {
        int32_t f = freeHead_;
        for (int tries = 0; tries < kMaxTries; ++tries) {
            if (f > kids[0] && Fits(static_cast<uint32_t>(f) - kids[0], kids, count)) {
                found = static_cast<uint32_t>(f) - kids[0];
                break;
            }
            f = next_[static_cast<size_t>(f)];
            if (f == freeHead_) break;
        }
    }
    if (found == 0) {
        found = static_cast<uint32_t>(std::max<size_t>(1, cells_.size() > kids[0] ? cells_.size() - kids[0] : 1));
        while (!Fits(found, kids, count)) ++found;
    }
    Grow(static_cast<size_t>(found) + 256);
    return found;
}

void ByteTrie::Take(uint32_t cell, Node parent) {
    const int32_t n = next_[cell], p = prev_[cell];
    if (n == static_cast<int32_t>(cell)) {
        freeHead_ = -1;
    } else {
        next_[static_cast<size_t>(p)] = n;
        prev_[static_cast<size_t>(n)] = p;
        if (freeHead_ == static_cast<int32_t>(cell)) freeHead_ = n;
    }
    cells_[cell] = {0, static_cast<int32_t>(parent)};
}

void ByteTrie::Release(uint32_t cell) {
    cells_[cell] = {0, kFree};
    const auto c = static_cast<int32_t>(cell);
    if (freeHead_ < 0) {
        freeHead_ = next_[cell] = prev_[cell] = c;
        return;
    }
    const int32_t tail = prev_[static_cast<size_t>(freeHead_)];
    next_[cell] = freeHead_;
    prev_[cell] = tail;
    next_[static_cast<size_t>(tail)] = c;
    prev_[static_cast<size_t>(freeHead_)] = c;
}

void ByteTrie::Grow(size_t atLeast) {
    if (cells_.size() >= atLeast) return;
    size_t size = cells_.size();
    size_t target = std::max<size_t>(size * 2, 1024);
    while (target < atLeast) target *= 2;
    cells_.resize(target);
    next_.resize(target);
    prev_.resize(target);
    for (size_t i = size; i < target; ++i) Release(static_cast<uint32_t>(i));
}

}  // namespace quendra
