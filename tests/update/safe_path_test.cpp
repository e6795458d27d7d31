// SafePath: entry names resolve inside the root or not at all.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "update/safe_path.h"

namespace quendra {
namespace {

// Resolve either returns the joined path or nullopt. Parent steps are folded against the depth
// reached so far: "a/../b" goes down one and up one and gives "/r/b", while "a/../../x" goes up
// once more than it went down and is refused.
TEST(SafePath, ResolvesOrRefuses) {
    struct Case {
        const char* name;
        std::string_view entry;
        std::optional<std::string> expected;
    };
    // The NUL case gives the view an explicit length of 3; built from the literal alone it would
    // end at the NUL and test just "a".
    const Case cases[] = {
        {"plain", "a.txt", "/r/a.txt"},
        {"nested", "a/b/c.bin", "/r/a/b/c.bin"},
        {"dot and doubled slash", "a/./b//c", "/r/a/b/c"},
        {"parent inside", "a/../b", "/r/b"},
        {"backslash separator", "a\\b", "/r/a/b"},
        {"directory entry", "a/b/", "/r/a/b"},
        {"folds to the root", "a/..", "/r"},
        {"empty", "", "/r"},
        {"parent first", "../x", std::nullopt},
        {"climbs after descending", "a/../../x", std::nullopt},
        {"only parent", "..", std::nullopt},
        {"backslash parent", "..\\x", std::nullopt},
        {"absolute", "/etc/passwd", std::nullopt},
        {"absolute backslash", "\\evil", std::nullopt},
        {"drive letter", "C:/x", std::nullopt},
        {"drive letter backslash", "c:\\x", std::nullopt},
        {"NUL", std::string_view("a\0b", 3), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SafePath::Resolve("/r", c.entry), c.expected);
    }
}

// A root that already ends in a slash gets no second one. With an empty root the result stays
// relative, "x/y", rather than turning into the absolute "/x/y".
TEST(SafePath, RootSeparatorIsNotDoubled) {
    EXPECT_EQ(SafePath::Resolve("/r/", "x"), "/r/x");
    EXPECT_EQ(SafePath::Resolve("/", "x"), "/x");
    EXPECT_EQ(SafePath::Resolve("", "x/y"), "x/y");
}

TEST(SafePath, PrintableHidesControlCharacters) {
    // The literal is split before "d" because a hex escape takes every hex digit that follows, so
    // "\x7fd" would be read as one character.
    EXPECT_EQ(SafePath::Printable("a\nb\rc\x7f" "d"), "a?b?c?d");
    EXPECT_EQ(SafePath::Printable("data/x.txt"), "data/x.txt");
}

}  // namespace
}  // namespace quendra
