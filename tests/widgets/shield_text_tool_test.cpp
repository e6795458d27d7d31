// The sensitive-word filter: fixed cases, legal names, and the fast filter against the plain
// reference on random word lists and texts.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/lua/binding.h"
#include "framework/shell_context.h"
#include "ui/exports.h"
#include "ui/shield_text_tool.h"
#include "ui/unicode_tables.h"
#include "ui/utf8_text.h"
#include "widgets/shield_text_reference.h"

namespace quendra {
namespace {

// Each test feeds the same words to the fast filter and to the reference, then compares their
// answers with fixed expectations or with each other. The filter's words outlive a test, so
// ShellContext::Reset clears them before and after it, and loops that change the word list also
// replace `ref`. Fixed cases pin down the rules first; random texts, a long word list and calls
// from Lua then cover the rest.
class ShieldTextToolTest : public ::testing::Test {
protected:
    void SetUp() override { ShellContext::Reset(); }
    void TearDown() override { ShellContext::Reset(); }
    void Add(const std::vector<std::string>& words) {
        for (const std::string& w : words) {
            ShieldTextTool::AddShieldText(w);
            ref.AddShieldText(w);
        }
    }
    test::ShieldTextReference ref;
};

struct Case {
    const char* name;
    std::vector<std::string> words;
    std::string text;
    bool found;
    // The expected output, which can differ from `text` even when nothing is found: ill-formed
    // bytes come back as U+FFFD.
    std::string masked;
};

// For \"a1b!c\" the direct search fails, and regrouping gives \"abc1!\", whose match maps back to
// positions 0, 2 and 4, hence \"*1*!*\". An ill-formed byte is read as U+FFFD, so a word
// containing one also matches a different bad byte in the same place.
TEST_F(ShieldTextToolTest, FindsAndMasks) {
    const Case cases[] = {
        {"a word added in capitals, capitals in the text", {"ABC"}, "xABCx", true, "x***x"},
        {"split by blanks: found through regrouping, masked in place", {"abc"}, "a b c", true, "* * *"},
        {"the text ends inside a longer word", {"abc", "b"}, "ab", true, "a*"},
        {"split by digits and symbols", {"abc"}, "a1b!c", true, "*1*!*"},
        {"CJK split by a letter", {"你好"}, "你a好", true, "*a*"},
        {"CJK and letters in one word", {"中ab"}, "a中b", true, "***"},
        {"the text folds only ASCII capitals", {"ÉCOLE"}, "ÉCOLE", false, "ÉCOLE"},
        {"the word is lower-cased whole", {"ÉCOLE"}, "école", true, "*****"},
        {"a Unicode digit is a number, not a symbol", {"ab\u0663"}, "a!b\u0663", true, "*!**"},
        {"the shortest word at a start wins", {"ab", "abc"}, "abc", true, "**c"},
        {"a later attempt reads the masks before it", {"ab", "bc"}, "abc", true, "**c"},
        {"overlapping words in the regrouped text", {"ab", "bc"}, "a b c", true, "* * *"},
        {"ill-formed bytes read as U+FFFD", {"ab"}, "a\xFF" "b", true, "*\uFFFD*"},
        {"a sequence cut off at the end", {"中"}, "中\xE4\xB8", true, "*\uFFFD"},
        {"a word with an ill-formed byte", {"x\xFFy"}, "x\xFEy", true, "***"},
        {"an overlong slash is no slash", {"/"}, "\xC0\xAF", false, "\uFFFD\uFFFD"},
        {"a surrogate encoded in UTF-8", {"a"}, "\xED\xA0\x80z", false, "\uFFFD\uFFFD\uFFFDz"},
        {"empty text", {"a"}, "", false, ""},
        {"no words", {}, "abc", false, "abc"},
        {"an empty word adds nothing", {""}, "abc", false, "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShellContext::Reset();
        // Both sides have to be emptied together; a word left over from an earlier case would
        // change the results of this one.
        ref = {};
        Add(c.words);
        EXPECT_EQ(ShieldTextTool::IsHasShield(c.text), c.found);
        EXPECT_EQ(ShieldTextTool::IsHasShieldAndChange(c.text), c.masked);
        // The reference is held to the same table, so the random tests compare the filter with
        // something that has been checked itself.
        EXPECT_EQ(ref.IsHasShield(c.text), c.found);
        EXPECT_EQ(ref.IsHasShieldAndChange(c.text), c.masked);
    }
}

// A legal name is not empty and consists only of ASCII letters, ASCII digits and U+4E00 to U+9FBB.
// The neighbours U+4DFF and U+9FBC check both ends of that range, and the string with an embedded
// NUL needs its explicit length of 3 to keep the \"b\".
TEST_F(ShieldTextToolTest, LegalNames) {
    const struct {
        std::string text;
        bool illegal;
    } cases[] = {
        {"", true},          {"张三123", false},     {"张 三", true},      {"AbcXyz09", false},
        {"é", true},         {"\u4E00\u9FBB", false}, {"\u9FBC", true},    {"\u4DFF", true},
        {"abc\n", true},     {"\uFF11", true},        {"ab\xFF", true},    {"\xE4\xB8", true},
        {std::string("a\0b", 3), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ShieldTextTool::isillegal(c.text), c.illegal);
    }
}

// Characters that tell the groups, the folding and the encodings apart.
const char* const kPool[] = {
    "a", "b", "c", "d", "A", "B", "C", "D", "0", "1", "2",
    "\u0663", "\uFF15", "\u216B", "\u00BD",                     // Unicode digits and numbers
    " ", "*", "!", "-",
    "\u4E00", "\u4E01", "\u4E8C", "\u6C49", "\u9FBB", "\u9FBC",  // CJK and just past it
    "\u00E9", "\u00C9", "\u00DF", "\u212A", "\u0130", "k", "i",  // letters that lower-case
    "\U0001F600", "\U0001D400", "\U00020000",                    // four-byte: symbol, letters
};
// Both filters must turn bad input into the same number of U+FFFD, since each one counts as a
// character when matching and masking.
const char* const kBadBytes[] = {"\xFF", "\x80", "\xE4\xB8", "\xED\xA0\x80", "\xC0\xAF", "\xF4\x90\x80\x80"};

// Appends between 0 and maxChars entries, so the result can be empty; callers that need a word
// draw again. About 4 in 100 entries are bad bytes when allowBad is set, and none otherwise.
std::string RandomText(std::mt19937& rng, size_t maxChars, bool allowBad) {
    std::uniform_int_distribution<size_t> len(0, maxChars), pick(0, std::size(kPool) - 1),
        bad(0, std::size(kBadBytes) - 1);
    std::bernoulli_distribution badChar(allowBad ? 0.04 : 0.0);
    std::string s;
    for (size_t i = 0, n = len(rng); i < n; ++i) s += badChar(rng) ? kBadBytes[bad(rng)] : kPool[pick(rng)];
    return s;
}

// Words of the list put in the text, whole, split by a blank or a digit, or in capitals.
std::string Plant(std::mt19937& rng, std::string text, const std::vector<std::string>& words) {
    // With an empty list, words.size() - 1 would wrap around to a huge upper bound.
    if (words.empty()) return text;
    std::string w = words[std::uniform_int_distribution<size_t>(0, words.size() - 1)(rng)];
    switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
    case 0: break;
    // Puts a blank after every character but the last, so \"abc\" becomes \"a b c\". Utf8Next
    // moves pos past one whole character, which keeps multi-byte ones together.
    case 1: {
        std::string split;
        for (size_t pos = 0; pos < w.size();) {
            size_t from = pos;
            Utf8Next(w, pos);
            split += w.substr(from, pos - from) + (pos < w.size() ? " " : "");
        }
        w = split;
        break;
    }
    // Puts a digit after the first character, so \"abc\" becomes \"a7bc\".
    case 2: {
        size_t first = 0;
        Utf8Next(w, first);
        w.insert(first, "7");
        break;
    }
    default:
        for (char& c : w)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    }
    // The position may fall inside a multi-byte character. The loop moves it past continuation
    // bytes, so that the word does not cut a character in two.
    size_t at = std::uniform_int_distribution<size_t>(0, text.size())(rng);
    while (at < text.size() && (static_cast<uint8_t>(text[at]) & 0xC0) == 0x80) ++at;
    return text.insert(at, w);
}

TEST_F(ShieldTextToolTest, AgreesWithTheReferenceOnRandomTexts) {
    // The fixed seed makes a failure repeat with the same words and texts.
    std::mt19937 rng(20);
    size_t texts = 0, found = 0;
    for (int round = 0; round < 1500; ++round) {
        ShellContext::Reset();
        ref = {};
        std::vector<std::string> words(std::uniform_int_distribution<size_t>(0, 12)(rng));
        for (std::string& w : words) {
            // Redrawn until it is not empty, because an empty word adds nothing to either side.
            // Every tenth round allows bad bytes in words, every third in texts.
            do w = RandomText(rng, 4, round % 10 == 0);
            while (w.empty());
        }
        Add(words);
        for (int t = 0; t < 20; ++t) {
            std::string text = RandomText(rng, 24, round % 3 == 0);
            // Every other text gets a word planted, since purely random texts would hit long words
            // rarely.
            if (t % 2) text = Plant(rng, text, words);
            SCOPED_TRACE(testing::Message() << "round " << round << " text \"" << text << "\"");
            const bool has = ref.IsHasShield(text);
            ASSERT_EQ(ShieldTextTool::IsHasShield(text), has);
            const std::string masked = ShieldTextTool::IsHasShieldAndChange(text);
            ASSERT_EQ(masked, ref.IsHasShieldAndChange(text));
            // Even a text with bad bytes must come out as valid UTF-8.
            ASSERT_TRUE(Utf8IsValid(masked));
            ++texts;
            found += has;
        }
    }
    // Neither side of the comparison is rare.
    EXPECT_GT(found, texts / 5);
    EXPECT_LT(found, texts * 4 / 5);
}

TEST_F(ShieldTextToolTest, AgreesWithTheReferenceOnALongWordList) {
    // Thousands of words of shared prefixes move many nodes of the trie around.
    std::mt19937 rng(11);
    std::vector<std::string> words(4000);
    for (std::string& w : words) {
        do w = RandomText(rng, 6, false);
        while (w.empty());
    }
    Add(words);
    // Every word stays in the trie, however often its nodes moved.
    for (const std::string& w : words) {
        // The search lowers only ASCII capitals, so a word holding another capital would not match
        // its own spelling. Lower-casing it the way AddShieldText does gives the form that is
        // stored.
        std::u32string lower = Utf8Decode(w);
        for (char32_t& c : lower) c = ToLowerSimple(c);
        ASSERT_TRUE(ShieldTextTool::IsHasShield(Utf8Encode(lower))) << w;
    }
    for (int t = 0; t < 3000; ++t) {
        std::string text = RandomText(rng, 40, t % 4 == 0);
        SCOPED_TRACE(text);
        ASSERT_EQ(ShieldTextTool::IsHasShield(text), ref.IsHasShield(text));
        ASSERT_EQ(ShieldTextTool::IsHasShieldAndChange(text), ref.IsHasShieldAndChange(text));
    }
}

// The third text, \"ab\", is only the beginning of a stored word and must not count as a match.
TEST_F(ShieldTextToolTest, ScriptsReachTheFilter) {
    LuaState lua;
    open_ui(lua);
    LuaResult r = lua.DoString(R"(
        local S = Quendra.ShieldTextTool
        S.AddShieldText("ABC")
        S.AddShieldText("坏")
        return S.IsHasShield("xABCx"), S.IsHasShieldAndChange("a b c 好坏"), S.IsHasShield("ab"),
               S.isillegal("张三123"), S.isillegal(""), S.regChina
    )");
    // Fatal, because the checks below read results that exist only if the script ran.
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r[0].ToBoolean());
    EXPECT_EQ(r[1].ToString(), "* * * 好*");
    EXPECT_FALSE(r[2].ToBoolean());
    EXPECT_FALSE(r[3].ToBoolean());
    EXPECT_TRUE(r[4].ToBoolean());
    EXPECT_EQ(r[5].ToString(), ShieldTextTool::regChina);
    // A nil argument must raise a script error and not pass as an empty text.
    EXPECT_FALSE(lua.DoString("return Quendra.ShieldTextTool.IsHasShield(nil)").ok);
}

}  // namespace
}  // namespace quendra
