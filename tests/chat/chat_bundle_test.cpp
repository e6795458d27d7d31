// The chat widgets take their templates from the game's bundles through the resource manager.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_panel.h"
#include "engine/ui/ui_sprite.h"
#include "engine/ui/ui_table.h"
#include "panels/lua_behaviour.h"
#include "resources/resource_fixture.h"
#include "ui/chat_components.h"

namespace quendra::test {
namespace {

using nlohmann::json;

class ChatBundleTest : public ResourceTest {
protected:
    // The component types are registered before any template naming them is used. Face and text go
    // into one bundle and the item into another, so the widgets have to load from both.
    void SetUp() override {
        ResourceTest::SetUp();
        RegisterUIComponents();
        RegisterChatComponents();
        // Builds one component entry of a template: its type and the fields to set on it.
        auto widget = [](const char* type, json fields) { return json{{"type", type}, {"fields", fields}}; };
        json face{{"name", "ChatFace"},
                  {"components", {widget("UISprite", {{"width", 24}, {"height", 24}})}}};
        json text{{"name", "ChatText"},
                  {"components", {widget("UILabel", {{"fontSize", 20}, {"overflowMethod", "ResizeFreely"}})}}};
        json item{{"name", "ChatItem"},
                  {"components",
                   {widget("UIWidget", {{"width", 300}, {"height", 40}}), widget("ChatLabel", {{"DisY", 20}})}}};
        Bundle("uiprefab_chat", {{"ChatFace.json", face.dump()}, {"ChatText.json", text.dump()}});
        Bundle("chat", {{"ChatItem.json", item.dump()}});
        Pack();
        Manager();
    }
};

TEST_F(ChatBundleTest, TheListMakesTwentyItemsThatLayOutMessages) {
    auto* go = GameObject::Create("Scroll");
    go->SetLayer(5);
    // Kept inactive while it is put together, so that ChatScrollView starts only once ChildTable
    // is set.
    go->SetActive(false);
    go->AddComponent<UIPanel>();
    auto* table = GameObject::Create("Table");
    table->transform()->SetParent(go->transform(), false);
    table->AddComponent<UITable>()->columns = 1;
    auto* view = go->AddComponent<ChatScrollView>();
    view->ChildTable = table->transform();
    // Activation makes the items at once; the checks below run without a frame in between.
    go->SetActive(true);

    ASSERT_EQ(table->transform()->childCount(), ChatScrollView::kItemCount);
    for (int i = 0; i < ChatScrollView::kItemCount; ++i) {
        GameObject* item = table->transform()->GetChild(i)->gameObject();
        EXPECT_EQ(item->name(), std::to_string(i));
        EXPECT_EQ(item->layer(), 5);
        // The item template has no LuaBehaviour, so the view must have added it.
        EXPECT_NE(item->GetComponent<LuaBehaviour>(), nullptr);
    }
    EXPECT_EQ(view->_table.Get(), table->GetComponent<UITable>());

    GameObject* item = view->AddNewChat();
    auto* label = item->GetComponent<ChatLabel>();
    ASSERT_NE(label, nullptr);
    // Matches the width of 300 that the item's UIWidget has in its template.
    EXPECT_FLOAT_EQ(label->MaxPosX, 300);
    // The face code splits the message into three children: the text "hi", the face "#{1}#" and
    // the text "there". Faces and texts are kept in separate lists, so "there" is entry 1 of the
    // texts although it is the third piece.
    EXPECT_FLOAT_EQ(label->InitChatLabel("hi#{1}#there", nullptr), 50);
    EXPECT_EQ(item->transform()->childCount(), 3);
    EXPECT_EQ(label->FaceObjList.at(0)->GetComponent<UISprite>()->spriteName, "#{1}#");
    EXPECT_EQ(label->textObjList.at(1)->GetComponent<UILabel>()->text, "there");
}

}  // namespace
}  // namespace quendra::test
