// A byte trie in one double array: the child of node s for byte c is the cell base(s) + c when
// that cell's check names s. A step is two loads with no bounds test (every base leaves 256
// cells after it). Words are added one at a time; a new child that collides moves its siblings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace quendra {

class ByteTrie {
public:
    using Node = uint32_t;
    static constexpr Node kRoot = 0;
    // "No such child": the root is nobody's child.
    static constexpr Node kNone = 0;

    ByteTrie();

    // Adds the word's bytes as given; an empty word adds nothing.
    void Add(std::string_view word);
    // Nothing added yet.
    bool empty() const { return nodes_ == 1; }
    size_t nodes() const { return nodes_; }
    size_t cells() const { return cells_.size(); }

    Node Child(Node s, uint8_t c) const {
        const uint32_t t = (cells_[s].base & kBaseMask) + c;
        return cells_[t].check == static_cast<int32_t>(s) ? t : kNone;
    }
    // A word ends at s.
    bool IsLast(Node s) const { return (cells_[s].base & kLastBit) != 0; }

private:
    static constexpr uint32_t kLastBit = 0x80000000u;
    static constexpr uint32_t kBaseMask = 0x7FFFFFFFu;
    static constexpr int32_t kFree = -1;
    static constexpr int32_t kRootCheck = -2;  // matches no parent, is not free

    struct Cell {
        uint32_t base;  // children's offset (0: none yet) | kLastBit
        int32_t check;  // parent node, or kFree / kRootCheck
    };

    uint32_t Base(Node s) const { return cells_[s].base & kBaseMask; }
    Node Insert(Node s, uint8_t c);
    // A base where every byte of `kids` (ascending) lands on a free cell; the array grows to fit.
    uint32_t FindBase(const uint8_t* kids, size_t count);
    bool Fits(uint32_t base, const uint8_t* kids, size_t count) const;
    void Take(uint32_t cell, Node parent);
    void Release(uint32_t cell);
    void Grow(size_t atLeast);

    std::vector<Cell> cells_;
    // Free cells in a circular doubly linked list (only Add uses them).
    std::vector<int32_t> next_, prev_;
    int32_t freeHead_ = -1;
    size_t nodes_ = 1;
};

}  // namespace quendra
