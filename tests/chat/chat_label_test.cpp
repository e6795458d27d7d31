// The chat label: markup cut into pieces, the layout cursor, line breaks and colour carry, the
// pools, the callbacks.
#include <gtest/gtest.h>

#include <tuple>

#include "chat/chat_fixture.h"
#include "ui/chat_markup.h"

namespace quendra::test {
namespace {

using Strings = std::vector<std::string>;

// Lays out messages in a ChatLabel and checks the pieces, positions, heights and callbacks that
// come out. A test makes a Box of a chosen width, passes a string to InitChatLabel, then reads the
// result through Pieces or Shown, or through the label's own lists and cursor. Expected heights
// follow one sum: the start offset plus one line height per line, so 30 + 30 = 60 for a single
// line with the default layout. Calling InitChatLabel again on the same box shows what carries
// over: pooled objects, the last link's coordinates and the record of logged sprites.
TEST_F(ChatTest, MarkupBecomesPiecesInOrder) {
    struct Case {
        const char* name;
        std::string value;
        Strings shown;
    };
    // The atlas holds faces 1 to 9 only, yet #{12}# is still expected as a face piece: the sprite
    // name is kept whether or not the atlas has it.
    const Case cases[] = {
        {"face between words", "hi#{3}#there", {"hi", "#{3}#", "there"}},
        {"faces back to back", "#{12}##{3}#", {"#{12}#", "#{3}#"}},
        {"no digits is no face", "#{}#x", {"#{}#x"}},
        {"position link", "see [pos](12,345)[pos]!", {"see ", "(12,345)", "!"}},
        {"four digits is no link", "[pos](1234,5)[pos]", {"[pos](1234,5)[pos]"}},
        {"face then link", "a#{1}#[pos](1,2)[pos]", {"a", "#{1}#", "(1,2)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChatLabel* box = Box(400);
        // A height of 60 proves that the pieces all stayed on one line; a wrap would give 90.
        EXPECT_FLOAT_EQ(box->InitChatLabel(c.value, nullptr), 60);
        EXPECT_EQ(Shown(*box), c.shown);
    }
}

TEST_F(ChatTest, PiecesOfOneLineSitSideBySide) {
    ChatLabel* box = Box(400);
    EXPECT_FLOAT_EQ(box->InitChatLabel("hi#{3}#there", nullptr), 60);
    auto p = Pieces(*box);
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].name, "1");
    EXPECT_EQ(p[1].name, "2");
    EXPECT_EQ(p[2].name, "3");
    EXPECT_TRUE(p[1].isFace);
    for (const auto& piece : p) EXPECT_FLOAT_EQ(piece.y, -30) << piece.shown;
    EXPECT_FLOAT_EQ(p[0].x, 0);
    EXPECT_FLOAT_EQ(p[1].x, static_cast<float>(Width("hi")));
    // A face takes its own width plus a gap of 2, while a text piece adds no gap: the face starts
    // right at the end of "hi", and "there" starts 26 further on.
    EXPECT_FLOAT_EQ(p[2].x, static_cast<float>(Width("hi") + kFaceWidth + 2));
    // The widget is made 2 higher than the returned height: 60 becomes 62.
    EXPECT_EQ(box->gameObject()->GetComponent<UIWidget>()->height, 62);
    EXPECT_FLOAT_EQ(box->PosX, 0) << "the cursor goes back to the start";
    EXPECT_FLOAT_EQ(box->PosY, -30);
}

TEST_F(ChatTest, ALinkReportsItsCoordinates) {
    ChatLabel* box = Box(400);
    std::vector<std::tuple<int, std::string, Vector2>> calls;
    // The label's text is copied during the call, because the label object goes back to a pool and
    // is reused by the next message.
    auto record = [&](int type, UILabel* l, Vector2 pos) { calls.emplace_back(type, l->text, pos); };
    box->InitChatLabel("go [pos](12,345)[pos]", record);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], std::make_tuple(-1, std::string("go "), Vector2{0, 0}));
    EXPECT_EQ(calls[1], std::make_tuple(2, std::string("(12,345)"), Vector2{12, 345}));
    EXPECT_EQ(box->m_CurPos, (Vector2{12, 345}));

    calls.clear();
    box->InitChatLabel("[pos](1234,5)[pos]", record);
    ASSERT_EQ(calls.size(), 1u);
    // Four digits make this plain text, so the type is -1, but the position handed over is still
    // the one from the previous message's link. A callback must look at the type before it uses
    // the position.
    EXPECT_EQ(calls[0], std::make_tuple(-1, std::string("[pos](1234,5)[pos]"), Vector2{12, 345}));
}

TEST_F(ChatTest, AnEmptyMessageParksThePreviousPieces) {
    ChatLabel* box = Box(400);
    box->InitChatLabel("hi#{1}#", nullptr);
    EXPECT_FLOAT_EQ(box->InitChatLabel("", nullptr), 0);
    EXPECT_TRUE(box->FaceObjList.empty());
    EXPECT_TRUE(box->textObjList.empty());
    // Parked pieces move from the lists in use to the catch lists and are switched off, not
    // destroyed, so the next message can take them.
    ASSERT_EQ(box->FaceCatchList.size(), 1u);
    ASSERT_EQ(box->textCatchList.size(), 1u);
    EXPECT_FALSE(box->FaceCatchList[0]->activeSelf());
    EXPECT_FALSE(box->textCatchList[0]->activeSelf());
}

TEST_F(ChatTest, PiecesArePooledAndRenamedFromOne) {
    ChatLabel* box = Box(400);
    box->InitChatLabel("hi#{1}#there", nullptr);
    // Two labels and one face. The second message needs one of each, so it creates nothing and
    // leaves one label in the catch list.
    EXPECT_EQ(box->transform()->childCount(), 3);
    box->InitChatLabel("x#{2}#", nullptr);
    EXPECT_EQ(box->transform()->childCount(), 3) << "no new objects for a smaller message";
    auto p = Pieces(*box);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].name, "1");
    EXPECT_EQ(p[1].name, "2");
    EXPECT_EQ(box->textCatchList.size(), 1u);
}

TEST_F(ChatTest, HeightGrowsByALineHeightPerLine) {
    struct Case {
        const char* name;
        float startY, disY;
        int width;
        std::string value;
        Strings shown;
        // Expected as -startY + disY * lines: 10 + 20 = 30 for the second case, and 30 + 3 * 30 =
        // 120 for three lines.
        float height;
    };
    const Case cases[] = {
        {"one line", -30, 30, 400, "hello", {"hello"}, 60},
        {"other layout values", -10, 20, 400, "hello", {"hello"}, 30},
        {"every break is kept", -30, 30, 400, "a\nb\nc", {"a", "b", "c"}, 120},
        {"typed backslash n", -30, 30, 400, "a\\nb", {"a", "b"}, 90},
        {"blank line", -30, 30, 400, "a\n\nb", {"a", "", "b"}, 120},
        {"wrapped words", -30, 30, 40, "aaa bbb ccc", {"aaa", " bbb", " ccc"}, 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChatLabel* box = Box(c.width);
        box->StartY = c.startY;
        box->DisY = c.disY;
        // The box is already awake, so the cursor is moved by hand to the new StartY; the first
        // line is laid out from the cursor.
        box->PosY = c.startY;
        EXPECT_FLOAT_EQ(box->InitChatLabel(c.value, nullptr), c.height);
        EXPECT_EQ(Shown(*box), c.shown);
        auto p = Pieces(*box);
        // Piece i can stand for line i because each case puts exactly one piece on a line. The
        // third line of "a\nb\nc" is at -30 - 2 * 30 = -90.
        for (size_t i = 0; i < p.size(); ++i) EXPECT_FLOAT_EQ(p[i].y, c.startY - c.disY * static_cast<float>(i));
    }
}

TEST_F(ChatTest, TheBottomLineGoesUnderTheMessage) {
    ChatLabel* box = Box(400);
    auto* line = GameObject::Create("Line");
    line->transform()->SetParent(box->transform(), false);
    line->transform()->SetLocalPosition({5, 5, 7});
    box->BottomLine = line->AddComponent<UISprite>();
    float h = box->InitChatLabel("a\nb", nullptr);
    // Two lines give h = 90, so the line sprite lands at y -75. Its x is reset to 0, while its z
    // of 7 is kept.
    EXPECT_EQ(line->transform()->localPosition(), (Vector3{0, 15 - h, 7}));
}

TEST_F(ChatTest, AnOpenColourGoesOnAfterTheBreak) {
    struct Case {
        const char* name;
        std::string value;
        std::string firstEnd;   // how the first line ends
        std::string nextStart;  // how the second begins
    };
    const Case cases[] = {
        {"closed red then open green", "[ff0000]red[-] [00ff00]green grass grows", "[-]", "[00ff00]"},
        {"red never closed", "[ff0000]long red text here", "[-]", "[ff0000]"},
        {"closed span carries nothing", "[ff0000]red[-] plain words here", "", " "},
        {"hard break", "[00ff00]green\nstill", "green[-]", "[00ff00]still"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChatLabel* box = Box(90);
        box->InitChatLabel(c.value, nullptr);
        Strings s = Shown(*box);
        ASSERT_GE(s.size(), 2u);
        // An empty firstEnd matches any line here, so the closed-span case needs the extra check
        // below: no second [-] may be added after a colour that is already closed.
        EXPECT_EQ(s[0].substr(s[0].size() - c.firstEnd.size()), c.firstEnd) << s[0];
        EXPECT_EQ(s[1].substr(0, c.nextStart.size()), c.nextStart) << s[1];
        if (c.firstEnd.empty()) {
            EXPECT_EQ(s[0].find("[-][-]"), std::string::npos);
        }
    }
}

TEST_F(ChatTest, AFaceEndingAtTheRightEdgeStays) {
    struct Case {
        int width;
        float height;
        float secondY;
    };
    // The first face covers 0 to 24 and the second starts at 26 after the gap, so it ends at 50. A
    // width of 50 just holds it; at 49 it moves to the second line, at y -60.
    const Case cases[] = {{2 * kFaceWidth + 2, 60, -30}, {2 * kFaceWidth + 1, 90, -60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        ChatLabel* box = Box(c.width);
        EXPECT_FLOAT_EQ(box->InitChatLabel("#{1}##{2}#", nullptr), c.height);
        auto p = Pieces(*box);
        ASSERT_EQ(p.size(), 2u);
        EXPECT_FLOAT_EQ(p[1].y, c.secondY);
    }
}

TEST_F(ChatTest, CallbacksRunFromTheLastLineToTheFirst) {
    ChatLabel* box = Box(40);
    Strings names;
    box->InitChatLabel("aaa bbb ccc", [&](int, UILabel* l, Vector2) { names.push_back(l->gameObject()->name()); });
    // The width of 40 gives one label per line, so the names show the line order. Within one line
    // the order is left to right, as the link test shows with "go " before its link.
    EXPECT_EQ(names, (Strings{"3", "2", "1"}));
}

TEST_F(ChatTest, AVeryLongMessageLaysOutLineByLine) {
    ChatLabel* box = Box(400);
    std::string value;
    for (int i = 0; i < 2000; ++i) value += "x\n";
    int calls = 0;
    // 2000 lines of 30 plus the start offset of 30 make 60030.
    EXPECT_FLOAT_EQ(box->InitChatLabel(value, [&](int, UILabel*, Vector2) { ++calls; }), 30 + 30 * 2000);
    EXPECT_EQ(calls, 2000);  // the break at the very end opens no line
}

TEST_F(ChatTest, AWideLabelIsCutAt720) {
    ChatLabel* box = Box(2000);
    std::string word(100, 'a');  // 1100 units: 11 a character
    EXPECT_FLOAT_EQ(box->InitChatLabel(word, nullptr), 90);
    // 65 characters take 715 units and a 66th would make 726, over the limit of 720. The other 35
    // go to a second line, hence the height of 90.
    EXPECT_EQ(Shown(*box), (Strings{std::string(65, 'a'), std::string(35, 'a')}));
}

TEST_F(ChatTest, AMissingFaceSpriteKeepsItsPlaceAndIsLoggedOnce) {
    LogCapture log;
    ChatLabel* box = Box(400);
    box->InitChatLabel("#{99}# #{99}#", nullptr);
    auto p = Pieces(*box);
    ASSERT_EQ(p.size(), 3u);
    // The missing sprite still moves the cursor by 24 + 2, so the text after it does not slide
    // over its place.
    EXPECT_FLOAT_EQ(p[1].x, kFaceWidth + 2);
    EXPECT_FLOAT_EQ(p[2].x, static_cast<float>(kFaceWidth + 2 + Width(" ") + 0));
    EXPECT_EQ(log.Count("ChatLabel: no face sprite #{99}#"), 1u);
    box->InitChatLabel("#{99}#", nullptr);
    // The count stays at 1 after a second message too, so the record of logged names outlives a
    // single layout.
    EXPECT_EQ(log.Count("ChatLabel: no face sprite #{99}#"), 1u);
}

TEST_F(ChatTest, InvalidUtf8ReadsAsReplacementCharacters) {
    const std::string r = "\xEF\xBF\xBD";
    struct Case {
        const char* name;
        std::string value;
        std::string shown;
    };
    // Each bad byte becomes its own replacement character: the three bytes of the surrogate give
    // three, not one. A replacement character already in the input is valid and passes through
    // unchanged.
    const Case cases[] = {
        {"stray bytes", "ab\xff\xfe", "ab" + r + r},
        {"cut sequence at the end", "ab\xe4\xb8", "ab" + r + r},
        {"overlong slash", "a\xc0\xaf", "a" + r + r},
        {"surrogate", "\xed\xa0\x80", r + r + r},
        {"valid kept", "\xe4\xbd\xa0\xEF\xBF\xBD", "\xe4\xbd\xa0\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(chat_markup::ToValidUtf8(c.value), c.shown);
        ChatLabel* box = Box(400);
        box->InitChatLabel(c.value, nullptr);
        EXPECT_EQ(Shown(*box), Strings{c.shown});
    }
    // Wrapped in a narrow box, every character still shows once.
    ChatLabel* box = Box(30);
    // One copy reads as four characters: two bad bytes, one valid three-byte character and a cut
    // lead byte. Joining the lines again would show a character that was lost, doubled or split at
    // a break.
    std::string bad = "\xff\xfe\xe4\xbd\xa0\xc3";
    box->InitChatLabel(bad + bad, nullptr);
    std::string all;
    for (const auto& s : Shown(*box)) all += s;
    EXPECT_EQ(all, chat_markup::ToValidUtf8(bad + bad));
}

}  // namespace
}  // namespace quendra::test
