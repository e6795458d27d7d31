// The double-array trie on its own: every word stays reachable however often its nodes move,
// nothing else ends a word, and the array stays dense.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "ui/char_trie.h"

namespace quendra {
namespace {

using Symbol = CharTrie::Symbol;
using Word = std::vector<Symbol>;

// The length of the shortest word of `words` that `probe` starts with, or 0.
size_t ShortestPrefix(const std::set<Word>& words, const Word& probe) {
    for (size_t len = 1; len <= probe.size(); ++len)
        if (words.count(Word(probe.begin(), probe.begin() + static_cast<long>(len)))) return len;
    return 0;
}

size_t Lookup(const CharTrie& trie, Word probe) {
    const size_t n = probe.size();
    probe.push_back(CharTrie::kNoSymbol);  // the one symbol past the end that a scan reads
    return n == 0 ? 0 : trie.ShortestWordAt(probe.data(), 0, n);
}

TEST(CharTrieTest, FindsTheShortestWordOfEveryPrefix) {
    const struct {
        const char* name;
        Symbol alphabet;
        int words;
        size_t maxLength;
    } cases[] = {
        {"few symbols, long shared prefixes", 4, 3000, 9},
        {"hundreds of first symbols", 300, 5000, 4},
        {"more symbols than the child summary has bits", 5000, 20000, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937 rng(5);
        CharTrie trie;
        std::set<Word> words;
        Symbol count = 0;
        auto randomWord = [&](Symbol upTo) {
            Word w(std::uniform_int_distribution<size_t>(1, c.maxLength)(rng));
            for (Symbol& s : w) s = std::uniform_int_distribution<Symbol>(1, upTo)(rng);
            return w;
        };
        auto check = [&](int probes) {
            for (const Word& w : words) ASSERT_EQ(Lookup(trie, w), ShortestPrefix(words, w));
            for (int i = 0; i < probes; ++i) {
                // Symbols past the count read as none.
                Word p = randomWord(count);
                ASSERT_EQ(Lookup(trie, p), ShortestPrefix(words, p));
            }
        };
        for (int i = 0; i < c.words; ++i) {
            // New symbols come in as words need them, as the filter numbers characters.
            count = std::min(c.alphabet, std::max<Symbol>(count, static_cast<Symbol>(i / 2 + 1)));
            trie.SetSymbolCount(count);
            Word w = randomWord(count);
            trie.Add(w.data(), w.size());
            words.insert(w);
            if (i % 2000 == 1999) check(200);
        }
        check(2000);
        EXPECT_LE(trie.cells(), 4 * trie.nodes() + count + 2048);
    }
}

TEST(CharTrieTest, AnEmptyWordAddsNothing) {
    CharTrie trie;
    trie.SetSymbolCount(3);
    trie.Add(nullptr, 0);
    EXPECT_TRUE(trie.empty());
    EXPECT_EQ(Lookup(trie, {1, 2, 3}), 0u);
}

}  // namespace
}  // namespace quendra
