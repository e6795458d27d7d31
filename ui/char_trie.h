// A trie over symbols (the caller numbers its characters 1, 2, ...) in one double array: the
// child of node s for symbol c is the cell base(s) + c when that cell's check names s, so a step
// is two loads with no bounds test (every base leaves room for every symbol after it).
// The root's children are mirrored in a small table by symbol, with a 64-bit summary of their
// own children, so most attempts of a scan end without touching the large array. Words are
// added one at a time; a new child that collides moves the smaller of the two sibling sets,
// found through child lists, so a move touches only the nodes it moves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quendra {

class CharTrie {
public:
    using Node = uint32_t;
    using Symbol = uint32_t;
    static constexpr Node kRoot = 0;
    // "No such child": the root is nobody's child.
    static constexpr Node kNone = 0;
    // A symbol no word uses: no node has a child for it.
    static constexpr Symbol kNoSymbol = 0;

    CharTrie();

    // Symbols 1 to count may be looked up from now on (count only grows).
    void SetSymbolCount(Symbol count);
    // Adds a word of symbols (each 1 to the symbol count); an empty word adds nothing.
    void Add(const Symbol* word, size_t length);
    bool empty() const { return nodes_ == 1; }
    size_t nodes() const { return nodes_; }
    size_t cells() const { return cells_.size(); }

    // The end of the shortest word that s[i..n) starts with, or 0. Symbols up to the count, or
    // kNoSymbol (which no word holds); s[n] must be readable (any symbol).
    size_t ShortestWordAt(const Symbol* s, size_t i, size_t n) const {
        // One branch for the usual end of an attempt: no word starts here, or none continues
        // with the next symbol (a root child that is not in the table reads as all zero).
        const First& f = first_[s[i]];
        if (((f.base >> 31) | ((f.kids >> (s[i + 1] & 63)) & 1)) == 0) return 0;
        if (f.base & kLastBit) return i + 1;
        Node node = f.node;
        uint32_t base = f.base;
        for (size_t j = i + 1; j < n; ++j) {
            const uint32_t t = (base & kBaseMask) + s[j];
            if (cells_[t].check != static_cast<int32_t>(node)) return 0;
            node = t;
            base = cells_[t].base;
            if (base & kLastBit) return j + 1;
        }
        return 0;
    }

private:
    static constexpr uint32_t kLastBit = 0x80000000u;
    static constexpr uint32_t kBaseMask = 0x7FFFFFFFu;
    static constexpr int32_t kFree = -1;
    static constexpr int32_t kRootCheck = -2;  // matches no parent, is not free

    struct Cell {
        uint32_t base;  // children's offset (0: none yet) | kLastBit
        int32_t check;  // parent node, or kFree / kRootCheck
    };
    // A child of the root: its cell, its base, bit (c & 63) for each of its children's symbols.
    struct First {
        Node node;
        uint32_t base;
        uint64_t kids;
    };

    uint32_t Base(Node s) const { return cells_[s].base & kBaseMask; }
    Node Child(Node s, Symbol c) const {
        const uint32_t t = Base(s) + c;
        return cells_[t].check == static_cast<int32_t>(s) ? t : kNone;
    }
    Node Insert(Node s, Symbol c);
    // Moves p's children to a new base with room for `extra` too (kNoSymbol: none); `follow`
    // is updated when it is one of the moved nodes. Returns the new base.
    uint32_t Relocate(Node p, Symbol extra, Node& follow);
    // A base where every symbol of `kids` lands on a free cell; the array grows to fit.
    uint32_t FindBase(const std::vector<Symbol>& kids);
    bool Fits(uint32_t base, const std::vector<Symbol>& kids) const;
    void Link(Node parent, uint32_t cell, Symbol c);
    // Refreshes first_ for n when it is a child of the root.
    void Mirror(Node n);
    void Take(uint32_t cell, Node parent);
    void Release(uint32_t cell);
    void Grow(size_t atLeast);

    std::vector<Cell> cells_;
    std::vector<First> first_;  // by symbol
    // Per cell: the node's first child and child count, the next sibling of the node itself.
    std::vector<Symbol> firstKid_, nextKid_;
    std::vector<uint32_t> kidCount_;
    // Free cells in a circular doubly linked list (only Add uses them).
    std::vector<int32_t> nextFree_, prevFree_;
    int32_t freeHead_ = -1;
    uint32_t highestUsed_ = 0, highestBase_ = 0;
    Symbol symbols_ = 0;
    size_t nodes_ = 1;
    std::vector<Symbol> kids_;  // scratch of Insert
};

}  // namespace quendra
