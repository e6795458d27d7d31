// What scripts see of the chat widgets: a message laid out with a callback per piece, the list's
// load triggers as script functions.
#include <gtest/gtest.h>

#include "chat/chat_fixture.h"
#include "engine/exports.h"
#include "engine/lua/binding.h"
#include "engine/ui/ui_panel.h"
#include "engine/ui/ui_table.h"
#include "ui/chat_scroll_view.h"
#include "ui/exports.h"

namespace quendra::test {
namespace {

// Runs Lua snippets against real chat widgets and compares one string that each snippet returns.
// The C++ side builds the objects, the script finds them by name, sets fields, installs callbacks
// and calls methods, and Run hands back its first result. The bindings are opened on top of the
// ChatTest set-up, and the Lua state is disposed of before that set-up is taken down.
class ChatLuaTest : public ChatTest {
protected:
    void SetUp() override {
        ChatTest::SetUp();
        AliasNamespaces(lua, "Quendra", {"Engine"});
        open_engine(lua);
        open_ui(lua);
    }
    void TearDown() override {
        ShellContext::Reset();
        lua.Dispose();
        ChatTest::TearDown();
    }
    LuaValue Run(const char* code) {
        LuaResult r = lua.DoString(code);
        // EXPECT is used because gtest's ASSERT macros need a function that returns void; a failed
        // script therefore still goes on to read r[0].
        EXPECT_TRUE(r.ok) << r.error;
        return r[0];
    }
    LuaState lua;
};

TEST_F(ChatLuaTest, ScriptsHearEveryTextPiece) {
    // The returned pointer is not needed, as the script looks the object up by its name, "Box".
    Box(400);
    LuaValue seen = Run(R"(
        local box = Engine.GameObject.Find("Box"):GetComponent("ChatLabel")
        box.DisY = 30
        local seen = {}
        local h = box:InitChatLabel("go [pos](12,345)[pos]", function(type, label, pos)
            seen[#seen + 1] = type .. ":" .. label.text .. ":" .. pos.x .. "," .. pos.y
        end)
        return h .. "|" .. table.concat(seen, "|") .. "|" .. Quendra.ChatType.Pos
    )");
    // The parts are the height, each callback as type:text:position, and the value of
    // ChatType.Pos, which equals the type given for the link.
    EXPECT_EQ(seen.ToString(), "60|-1:go :0,0|2:(12,345):12,345|2");
}

TEST_F(ChatLuaTest, ScriptsDriveTheList) {
    auto* go = GameObject::Create("Scroll");
    go->SetActive(false);
    go->AddComponent<UIPanel>()->clipping = UIClipping::SoftClip;
    auto* table = GameObject::Create("Table");
    table->transform()->SetParent(go->transform(), false);
    table->AddComponent<UITable>()->columns = 1;
    for (int i = 0; i < ChatScrollView::kItemCount; ++i) {
        auto* item = GameObject::Create(std::to_string(i));
        item->transform()->SetParent(table->transform(), false);
        item->AddComponent<UIWidget>()->SetDimensions(300, 40);
        item->SetActive(false);
    }
    go->AddComponent<ChatScrollView>()->ChildTable = table->transform();
    go->SetActive(true);
    LuaValue r = Run(R"(
        local v = Engine.GameObject.Find("Scroll"):GetComponent("ChatScrollView")
        v.MaxDis = 10
        local names = {}
        for i = 1, 21 do names[#names + 1] = v:AddNewChat().name end
        local calls = {}
        v.onMovetoTop = function() calls[#calls + 1] = "top" end
        v:MoveRelative(Engine.Vector3.New(0, -5, 0))
        v:ReSetChildren()
        return names[1] .. names[20] .. names[21] .. "|" .. table.concat(calls, ",") .. "|" .. tostring(v.startLoop)
    )");
    // "0190" is "0", "19" and "0" joined: calls 1, 20 and 21, the last reusing the first item. The
    // false shows that ReSetChildren cleared the loop flag set by call 21.
    EXPECT_EQ(r.ToString(), "0190|top|false");
}

}  // namespace
}  // namespace quendra::test
