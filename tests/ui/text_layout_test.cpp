// The text measurer, the wrapper and label layout.
#include <gtest/gtest.h>

#include "engine/ui/text_measurer.h"
#include "engine/ui/ui_label.h"
#include "ui_fixture.h"

namespace quendra {
namespace {

using test::UITest;

// The glyph, wrapping and decoding tests call the measurer directly with literal text and
// hand-computed widths, while the label tests read the same layout back through a UILabel. Each
// expected number builds on the glyph advances pinned here: 11 for "a", 6 for a blank and the full
// font size for a wide character, all at size 20. A change to an advance therefore shifts the
// break points in the later tables too. Labels must break text just as the wrapper does, with the
// overflow mode deciding whether the box, the font size or the text gives way.
TEST(TextMeasurer, GlyphAdvancesAreWholeUnitsOfTheFontSize) {
    struct Case {
        char32_t cp;
        int size, advance;
    };
    const Case cases[] = {
        {U'a', 20, 11}, {U'i', 20, 6},  {U' ', 20, 6},  {U'M', 20, 16}, {U'r', 20, 8},
        {U'中', 20, 20}, {U'，', 20, 20}, {U'가', 30, 30}, {U'a', 0, 0},   {U'\t', 20, 6},
    };
    for (const auto& c : cases) EXPECT_EQ(TextMeasurer::GlyphAdvance(c.cp, c.size), c.advance) << int(c.cp);
}

// "aaaa bbbb" measures 44 + 6 + 44 = 94, so it stays whole at width 94 and breaks at 93. A height
// of 45 holds two lines of 20 but not the 60 that three need.
TEST(TextMeasurer, WrapsBetweenWordsAroundWideCharactersAndInsideLongWords) {
    struct Case {
        const char* name;
        const char* text;
        // A maxLines of 0 sets no limit, so only the height bounds the number of lines.
        int width, height, maxLines;
        // When the text does not fit, this is the part that did, down to an empty string if no
        // line has room.
        const char* expected;
        bool fits;
    };
    // Font size 20: "a"/"b"/"c" are 11 wide, a blank 6, a CJK character 20.
    const Case cases[] = {
        {"fits on one line", "aaaa bbbb", 94, 100, 0, "aaaa bbbb", true},
        {"breaks at the blank", "aaaa bbbb", 93, 100, 0, "aaaa\nbbbb", true},
        {"long word broken by characters", "aaaaaaaaaa", 50, 100, 0, "aaaa\naaaa\naa", true},
        {"CJK breaks anywhere", "中文字符测试", 50, 100, 0, "中文\n字符\n测试", true},
        {"latin then CJK", "ab中文", 40, 100, 0, "ab\n中文", true},
        {"hard newline kept", "aa\nbb", 100, 100, 0, "aa\nbb", true},
        {"blank lines kept", "aa\n\nbb", 100, 100, 0, "aa\n\nbb", true},
        {"line limit", "aaaa bbbb cccc", 50, 100, 2, "aaaa\nbbbb", false},
        {"height limit", "aaaa bbbb cccc", 50, 45, 0, "aaaa\nbbbb", false},
        {"no room at all", "aaaa", 0, 100, 0, "", false},
        {"lower than one line", "aaaa", 100, 19, 0, "", false},
        {"empty text fits anywhere", "", 0, 0, 0, "", true},
        {"markup has no width", "[ff0000]aaaa[-] bbbb", 93, 100, 0, "[ff0000]aaaa[-]\nbbbb", true},
        {"markup inside a word stays with it", "aa[b]aa[/b] bbbb", 93, 100, 0, "aa[b]aa[/b]\nbbbb", true},
        {"blanks at a break are dropped", "aaaa    bbbb", 60, 100, 0, "aaaa\nbbbb", true},
        {"not markup when malformed", "[ff00]", 200, 100, 0, "[ff00]", true},
    };
    TextStyle style{20, 0, 0, true};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out;
        bool fits = TextMeasurer::WrapText(c.text, style, c.width, c.height, c.maxLines, out);
        EXPECT_EQ(out, c.expected);
        EXPECT_EQ(fits, c.fits);
    }
}

// Spacing goes between neighbours, with none after the last glyph or line: four glyphs have three
// gaps, so "aaaa" is 44 + 6 = 50 wide.
TEST(TextMeasurer, SpacingCountsBetweenGlyphsAndLines) {
    TextStyle style{20, 2, 4, true};
    EXPECT_EQ(TextMeasurer::MeasureLine("aaaa", style), 4 * 11 + 3 * 2);
    std::string out;
    // One unit short of 50, so the last glyph moves down and leaves "aaa" at 33 + 4 = 37.
    EXPECT_TRUE(TextMeasurer::WrapText("aaaa", style, 49, 100, 0, out));
    EXPECT_EQ(out, "aaa\na");
    Vector2 size = TextMeasurer::PrintedSize("aa\nbb\ncc", style);
    // Each line takes 20 + 4, and the gap below the last one is taken off again: 72 - 4 = 68.
    EXPECT_EQ(size.y, 3 * 24 - 4);
    // Two lines of 20 with 4 between them need 44.
    WrapResult r = TextMeasurer::Wrap("aaaa bbbb", style, 60, 44, 0);
    EXPECT_TRUE(r.fits);
    EXPECT_EQ(r.lines.size(), 2u);
    EXPECT_FALSE(TextMeasurer::Wrap("aaaa bbbb", style, 60, 43, 0).fits);
}

// A break can take the place of a blank, so the texts are compared with both removed. Filtering
// single bytes cannot damage UTF-8, whose multi-byte sequences hold no ASCII bytes.
std::string WithoutBlanks(std::string s) {
    std::erase_if(s, [](char c) { return c == ' ' || c == '\n'; });
    return s;
}

TEST(TextMeasurer, WrappingNeverLosesTextAndKeepsLinesInsideTheRegion) {
    const std::string text =
        "The quick brown fox jumps over the lazy dog. 敏捷的棕色狐狸跳过了懒狗。[00ff00]Mixed[-] text, "
        "with supercalifragilisticexpialidocious words and 中英文混排的句子 too.";
    TextStyle style{22, 1, 2, true};
    // Even the narrowest region, 30, has room for a wide character of 22, so no glyph is forced
    // past the edge.
    for (int width = 30; width <= 400; width += 7) {
        SCOPED_TRACE(width);
        // The huge height and the absent line limit leave the width as the one constraint, which
        // makes r.fits a fair precondition below.
        WrapResult r = TextMeasurer::Wrap(text, style, width, 100000, 0);
        ASSERT_TRUE(r.fits);
        for (const auto& line : r.lines) {
            EXPECT_LE(line.width, width) << line.text;
            // Line text keeps its markup, so the wrapper's running width and a fresh measurement
            // must both count the tags as nothing.
            EXPECT_EQ(line.width, TextMeasurer::MeasureLine(line.text, style)) << line.text;
        }
        EXPECT_EQ(WithoutBlanks(r.text()), WithoutBlanks(text));
        // The same input always gives the same layout.
        EXPECT_EQ(TextMeasurer::Wrap(text, style, width, 100000, 0).text(), r.text());
    }
}

TEST(TextMeasurer, MalformedUtf8ReadsAsReplacementCharacters) {
    std::string bad = "a\xE4\xB8";  // a truncated three-byte sequence
    size_t pos = 1;
    // Decoding starts at the lead byte and consumes just that one, so the stray continuation byte
    // at 2 is decoded on its own next.
    EXPECT_EQ(DecodeUtf8(bad, pos), 0xFFFDu);
    EXPECT_EQ(pos, 2u);
    std::string out;
    EXPECT_TRUE(TextMeasurer::WrapText(bad, TextStyle{}, 200, 100, 0, out));
    // Replacement concerns decoding only: the wrapped text carries the original bytes through
    // unchanged.
    EXPECT_EQ(out, bad);
}

TEST_F(UITest, LabelOverflowModes) {
    auto* panel = MakePanel("Panel", 0);
    auto* label = MakeWidget<UILabel>("Label", panel->transform(), {}, 50, 100);
    label->fontSize = 20;

    label->text = "aaaa bbbb cccc";
    label->overflowMethod = UILabelOverflow::ResizeHeight;
    // Each word is 44 wide and two with a blank are 94, so a width of 50 takes one word per line,
    // and the height grows to 3 * 20.
    EXPECT_EQ(label->processedText(), "aaaa\nbbbb\ncccc");
    EXPECT_EQ(label->height, 60);

    label->overflowMethod = UILabelOverflow::ClampContent;
    label->height = 40;
    EXPECT_EQ(label->processedText(), "aaaa\nbbbb");
    EXPECT_FALSE(label->fits());

    label->overflowMethod = UILabelOverflow::ResizeFreely;
    label->text = "aa\nbbb";
    EXPECT_EQ(label->processedText(), "aa\nbbb");
    // The box now follows the text: the longer line "bbb" gives 3 * 11, and two lines give 40.
    EXPECT_EQ(label->width, 33);
    EXPECT_EQ(label->height, 40);

    // Ten glyphs in a 100-wide line: 11 at size 20 is too wide, 10 at size 19 fits.
    label->overflowMethod = UILabelOverflow::ShrinkContent;
    // Sets a fixed box again after the free resize changed it. With room for one line of 20,
    // wrapping the text cannot help, so the font has to shrink.
    label->SetDimensions(100, 20);
    label->text = "aaaaaaaaaa";
    EXPECT_EQ(label->finalFontSize(), 19);
    EXPECT_TRUE(label->fits());
    EXPECT_EQ(label->processedText(), "aaaaaaaaaa");
}

TEST_F(UITest, LabelsWrapExactlyLikeTheWrapper) {
    auto* label = MakeWidget<UILabel>("Label", nullptr, {}, 180, 1000);
    label->overflowMethod = UILabelOverflow::ClampContent;
    label->fontSize = 24;
    label->spacingX = 1;
    label->text = "系统公告：今晚 20:00 开启限时活动 [ffcc00]双倍经验[-]，不要错过哦！";
    std::string expected;
    TextMeasurer::WrapText(label->text, label->style(24), 180, 1000, 0, expected);
    EXPECT_EQ(label->processedText(), expected);
    // The LineY(1) check below needs a second line.
    EXPECT_GT(label->lines().size(), 1u);

    label->alignment = UILabelAlignment::Right;
    // Positions are relative to the label's centre: the right edge is at 180 / 2 = 90, and the
    // line starts its own width to the left of it.
    EXPECT_FLOAT_EQ(label->LineX(0), 90 - static_cast<float>(label->lines()[0].width));
    // The top edge is at 1000 / 2 = 500, and the second line begins one 24-unit line below it.
    EXPECT_FLOAT_EQ(label->LineY(1), 500 - 24);
}

}  // namespace
}  // namespace quendra
