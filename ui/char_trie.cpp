// The double-array symbol trie: insertion, relocation and the free-cell list.
#include "ui/char_trie.h"

#include <algorithm>

namespace quendra {

namespace {
// Free cells tried as a base before placing a crowded node past the highest cell in use: keeps
// insertion near linear while the array stays dense.
constexpr int kMaxTries = 256;
}  // namespace

// Puts the root in cell 0, with free links of -1 because it never joins the free list. Its entries
// must be in every per-cell array before Grow, which starts at the current size and so frees only
// cells 1 to 1023.
CharTrie::CharTrie() : first_(1, First{kNone, 0, 0}) {
    cells_.push_back({0, kRootCheck});
    firstKid_.push_back(kNoSymbol);
    nextKid_.push_back(kNoSymbol);
    kidCount_.push_back(0);
    nextFree_.push_back(-1);
    prevFree_.push_back(-1);
    Grow(1024);
}

void CharTrie::SetSymbolCount(Symbol count) {
    symbols_ = std::max(symbols_, count);
    first_.resize(static_cast<size_t>(symbols_) + 1, First{kNone, 0, 0});
    // Bases already placed left room for the old count only. With highestBase_ at 900 and 200
    // symbols, cell 1100 must exist, so 1024 cells become 2048.
    Grow(static_cast<size_t>(highestBase_) + symbols_ + 1);
}

void CharTrie::Add(const Symbol* word, size_t length) {
    if (length == 0) return;
    Node s = kRoot;
    for (size_t i = 0; i < length; ++i) {
        const Node t = Child(s, word[i]);
        s = t != kNone ? t : Insert(s, word[i]);
    }
    // Marks the end of the word on the node itself, so adding a word again changes nothing. A
    // one-symbol word ends on a root child, whose copy in first_ must get the bit too.
    cells_[s].base |= kLastBit;
    Mirror(s);
}

CharTrie::Node CharTrie::Insert(Node s, Symbol c) {
    ++nodes_;
    if (const uint32_t b = Base(s); b != 0) {
        const uint32_t t = b + c;
        if (cells_[t].check != kFree) {
            // The cell is another parent's child: move whichever sibling set is smaller.
            const auto q = static_cast<Node>(cells_[t].check);
            if (kidCount_[q] > kidCount_[s]) {
                Node unused = kNone;
                const uint32_t nb = Relocate(s, c, unused);
                Take(nb + c, s);
                Link(s, nb + c, c);
                return nb + c;
            }
            Relocate(q, kNoSymbol, s);  // frees t; s itself may be one of the moved nodes
        }
        Take(t, s);
        Link(s, t, c);
        return t;
    }
    kids_.assign(1, c);
    const uint32_t nb = FindBase(kids_);
    // The base must be stored before Link, whose Mirror finds the children through it. The kept
    // bit says that s itself ends a word.
    cells_[s].base = (cells_[s].base & kLastBit) | nb;
    Take(nb + c, s);
    Link(s, nb + c, c);
    return nb + c;
}

uint32_t CharTrie::Relocate(Node p, Symbol extra, Node& follow) {
    const uint32_t ob = Base(p);
    kids_.clear();
    // Child lists hold symbols, not cells, so the links copied below stay valid under the new
    // base.
    for (Symbol k = firstKid_[p]; k != kNoSymbol; k = nextKid_[ob + k]) kids_.push_back(k);
    const size_t moving = kids_.size();
    if (extra != kNoSymbol) kids_.push_back(extra);
    const uint32_t nb = FindBase(kids_);
    for (size_t i = 0; i < moving; ++i) {
        const uint32_t from = ob + kids_[i], to = nb + kids_[i];
        Take(to, p);
        cells_[to].base = cells_[from].base;
        firstKid_[to] = firstKid_[from];
        nextKid_[to] = nextKid_[from];
        kidCount_[to] = kidCount_[from];
        // The moved node's own children now name its new cell.
        const uint32_t gb = Base(from);
        for (Symbol g = firstKid_[from]; g != kNoSymbol; g = nextKid_[gb + g])
            cells_[gb + g].check = static_cast<int32_t>(to);
        // Release zeroes the old cell's base, so this must follow the copy and the read into gb.
        // The new cells cannot overlap the old ones, which were still taken when FindBase ran.
        Release(from);
        if (follow == from) follow = to;
    }
    cells_[p].base = (cells_[p].base & kLastBit) | nb;
    // Mirror indexes first_ by cell minus the root's base, so the new base is stored first and
    // then each moved child gets a fresh entry.
    if (p == kRoot)
        for (size_t i = 0; i < moving; ++i) Mirror(nb + kids_[i]);
    else
        Mirror(p);
    return nb;
}

bool CharTrie::Fits(uint32_t base, const std::vector<Symbol>& kids) const {
    for (Symbol k : kids) {
        const size_t cell = static_cast<size_t>(base) + k;
        if (cell < cells_.size() && cells_[cell].check != kFree) return false;
    }
    return true;
}

uint32_t CharTrie::FindBase(const std::vector<Symbol>& kids) {
    const Symbol least = *std::min_element(kids.begin(), kids.end());
    uint32_t found = 0;
    if (freeHead_ >= 0) {
        int32_t f = freeHead_;
        for (int tries = 0; tries < kMaxTries; ++tries) {
            const auto cell = static_cast<uint32_t>(f);
            // Lines the smallest symbol up with the free cell: for symbols 3 and 7 and free cell
            // 10, the base is 7 and Fits tests cells 10 and 14. Cells up to least are passed over
            // because base 0 means no children yet.
            if (cell > least && Fits(cell - least, kids)) {
                found = cell - least;
                break;
            }
            f = nextFree_[cell];
            if (f == freeHead_) break;
        }
    }
    if (found == 0) {
        // Past the highest cell in use everything is free.
        found = std::max<uint32_t>(1, highestUsed_ + 1 > least ? highestUsed_ + 1 - least : 1);
        while (!Fits(found, kids)) ++found;
    }
    highestBase_ = std::max(highestBase_, found);
    Grow(static_cast<size_t>(found) + symbols_ + 1);
    return found;
}

void CharTrie::Link(Node parent, uint32_t cell, Symbol c) {
    nextKid_[cell] = firstKid_[parent];
    firstKid_[parent] = c;
    ++kidCount_[parent];
    // A new root child needs its own entry in first_; a deeper node can only add a bit to its
    // parent's.
    Mirror(parent == kRoot ? cell : parent);
}

void CharTrie::Mirror(Node n) {
    if (cells_[n].check != static_cast<int32_t>(kRoot)) return;
    uint64_t kids = 0;
    const uint32_t b = Base(n);
    // Symbols 1 and 65 share a bit, so a set bit only means maybe and ShortestWordAt still tests
    // the cell, while a clear bit is a certain no.
    for (Symbol k = firstKid_[n]; k != kNoSymbol; k = nextKid_[b + k]) kids |= uint64_t{1} << (k & 63);
    first_[n - Base(kRoot)] = {n, cells_[n].base, kids};
}

void CharTrie::Take(uint32_t cell, Node parent) {
    const int32_t n = nextFree_[cell], p = prevFree_[cell];
    if (n == static_cast<int32_t>(cell)) {
        freeHead_ = -1;
    } else {
        nextFree_[static_cast<size_t>(p)] = n;
        prevFree_[static_cast<size_t>(n)] = p;
        if (freeHead_ == static_cast<int32_t>(cell)) freeHead_ = n;
    }
    cells_[cell] = {0, static_cast<int32_t>(parent)};
    firstKid_[cell] = nextKid_[cell] = kNoSymbol;
    kidCount_[cell] = 0;
    highestUsed_ = std::max(highestUsed_, cell);
}

void CharTrie::Release(uint32_t cell) {
    cells_[cell] = {0, kFree};
    const auto c = static_cast<int32_t>(cell);
    if (freeHead_ < 0) {
        freeHead_ = nextFree_[cell] = prevFree_[cell] = c;
        return;
    }
    // Joins at the tail, so the cells Grow adds are tried in ascending order, after older free
    // ones.
    const int32_t tail = prevFree_[static_cast<size_t>(freeHead_)];
    nextFree_[cell] = freeHead_;
    prevFree_[cell] = tail;
    nextFree_[static_cast<size_t>(tail)] = c;
    prevFree_[static_cast<size_t>(freeHead_)] = c;
}

void CharTrie::Grow(size_t atLeast) {
    if (cells_.size() >= atLeast) return;
    const size_t size = cells_.size();
    size_t target = std::max<size_t>(size * 2, 1024);
    while (target < atLeast) target *= 2;
    cells_.resize(target);
    firstKid_.resize(target);
    nextKid_.resize(target);
    kidCount_.resize(target);
    nextFree_.resize(target);
    prevFree_.resize(target);
    // After resize a new cell's check is 0, which would name the root as its parent, so each must
    // be released before any lookup.
    for (size_t i = size; i < target; ++i) Release(static_cast<uint32_t>(i));
}

}  // namespace quendra
