// The filter written the plain way, step by step as first described: a trie of maps, character
// scans over decoded text, scratch lists refilled per call. The one change from that description:
// a text that ends inside a match backtracks as after a mismatch. The tests and the benchmark
// compare the fast filter with it.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ui/unicode_tables.h"
#include "ui/utf8_text.h"

namespace quendra::test {

// Words are stored in a trie of code points, and a text is searched twice: as it stands, then
// regrouped by kind of character so that separators inside a word no longer hide it. Detect only
// answers yes or no, while Mask stars the matches or collects their positions. Regroup fills the
// scratch members that the second search reads, so it has to run before Mask in list mode. Because
// of that shared scratch, one object serves one call at a time.
class ShieldTextReference {
public:
    void AddShieldText(std::string_view shieldText) {
        std::u32string word = Utf8Decode(shieldText);
        // Words are lower-cased over all of Unicode, but Fold lowers only A to Z in the text. A
        // word \"É\" is therefore stored as \"é\" and matches \"é\" but not \"É\".
        for (char32_t& c : word) c = ToLowerSimple(c);
        // Without this return an empty word would leave `node` null for the write to isLast below.
        if (word.empty()) return;
        std::map<char32_t, ShieldText>* level = &allinfo;
        ShieldText* node = nullptr;
        for (char32_t c : word) {
            // operator[] creates a missing node and reuses an existing one, so \"ab\" and \"abc\"
            // share two nodes.
            node = &(*level)[c];
            node->head = c;
            level = &node->Relation;
        }
        node->isLast = true;
    }

    bool IsHasShield(std::string_view text) {
        std::u32string t = Utf8Decode(text);
        if (Detect(t)) return true;
        Regroup(t);
        return Detect(regrouped);
    }

    std::string IsHasShieldAndChange(std::string_view text) {
        std::u32string t = Utf8Decode(text);
        Mask(t, false);
        Regroup(t);
        // Regroup has just read the already masked text, whose length is unchanged because one
        // star replaces one code point. The collected positions therefore still fit t. Overlapping
        // matches may list a position twice, which only writes the same star again.
        changeIndexs.clear();
        Mask(regrouped, true);
        for (int i : changeIndexs) t[static_cast<size_t>(i)] = U'*';
        return Utf8Encode(t);
    }

private:
    struct ShieldText {
        char32_t head = 0;
        std::map<char32_t, ShieldText> Relation;
        bool isLast = false;
    };

    static char32_t Fold(char32_t c) { return c >= U'A' && c <= U'Z' ? c + 32 : c; }

    bool Detect(const std::u32string& t) const {
        const std::map<char32_t, ShieldText>* level = &allinfo;
        int start = -1;
        const int n = static_cast<int>(t.size());
        for (int i = 0; i < n; ++i) {
            auto it = level->find(Fold(t[static_cast<size_t>(i)]));
            if (it != level->end()) {
                if (start < 0) start = i;
                if (it->second.isLast) return true;
                level = &it->second.Relation;
            } else {
                level = &allinfo;
                if (start >= 0) {
                    // The loop's ++i makes the next attempt begin one after the failed start, so
                    // no possible start is skipped and the scan still ends.
                    i = start;
                    start = -1;
                }
            }
            // With the words \"abc\" and \"b\" and the text \"ab\", the text ends while \"abc\" is
            // half matched. Going back to index 0 lets the next attempt start at 1 and find \"b\".
            if (i == n - 1 && start >= 0) {  // the end of the text inside a match
                level = &allinfo;
                i = start;
                start = -1;
            }
        }
        return false;
    }

    // Text mode writes "*" into t as it goes; list mode collects charIndexs of the matches.
    void Mask(std::u32string& t, bool listMode) {
        const std::map<char32_t, ShieldText>* level = &allinfo;
        int start = -1, count = 0;
        const int n = static_cast<int>(t.size());
        for (int i = 0; i < n; ++i) {
            auto it = level->find(Fold(t[static_cast<size_t>(i)]));
            if (it != level->end()) {
                if (start < 0) start = i;
                // Length of the match so far; i - j below walks back over exactly these
                // characters.
                ++count;
                if (it->second.isLast) {
                    for (int j = 0; j < count; ++j) {
                        if (listMode)
                            changeIndexs.push_back(charIndexs[static_cast<size_t>(i - j)]);
                        else
                            t[static_cast<size_t>(i - j)] = U'*';
                    }
                    level = &allinfo;
                    // The scan resumes one after the match's start, not after its end. In text
                    // mode it then meets its own stars: \"ab\" and \"bc\" turn \"abc\" into
                    // \"**c\". List mode leaves t unchanged, so overlapping words are both found.
                    i = start;
                    start = -1;
                    count = 0;
                } else {
                    level = &it->second.Relation;
                }
            } else {
                level = &allinfo;
                if (start >= 0) {
                    i = start;
                    start = -1;
                }
                count = 0;
            }
            if (i == n - 1 && start >= 0) {  // the end of the text inside a match
                level = &allinfo;
                i = start;
                start = -1;
                count = 0;
            }
        }
    }

    void Regroup(const std::u32string& t) {
        ch.clear(), en.clear(), no.clear(), ot.clear();
        chkv.clear(), enkv.clear(), nokv.clear(), otkv.clear();
        for (size_t i = 0; i < t.size(); ++i) {
            const char32_t c = t[i];
            // The tests run in this order, and the first that holds decides the group.
            if (c >= 0x4E00 && c <= 0x9FBB) {
                ch.push_back(c), chkv.push_back(static_cast<int>(i));
            } else if (IsUnicodeNumber(c)) {
                no.push_back(c), nokv.push_back(static_cast<int>(i));
            } else if (IsUnicodeLetter(c)) {
                en.push_back(c), enkv.push_back(static_cast<int>(i));
            } else {
                ot.push_back(c), otkv.push_back(static_cast<int>(i));
            }
        }
        // For \"a中b\" this gives \"中ab\" with charIndexs {1, 0, 2}. The index lists below must be
        // joined in the same order as the groups, or stars would land on the wrong characters.
        regrouped = ch + en + no + ot;
        charIndexs.clear();
        for (const auto* kv : {&chkv, &enkv, &nokv, &otkv}) charIndexs.insert(charIndexs.end(), kv->begin(), kv->end());
    }

    std::map<char32_t, ShieldText> allinfo;
    std::u32string ch, en, no, ot, regrouped;
    std::vector<int> chkv, enkv, nokv, otkv, charIndexs, changeIndexs;
};

}  // namespace quendra::test
