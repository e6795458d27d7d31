// Script exports of the UI widgets under "Quendra": the chat label and the chat list. Script
// functions handed over are kept by the component they are given to and released with it (or
// when the next one replaces them).
#include "ui/exports.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/lua/binding.h"
#include "engine/ui/ui_label.h"
#include "ui/chat_components.h"

namespace quendra {
namespace {

void OpenChat(LuaState& L) {
    Enum(L, "Quendra", "ChatType")
        .value("None", ChatType::None)
        .value("Text", ChatType::Text)
        .value("face", ChatType::face)
        .value("Pos", ChatType::Pos);
    Class<ChatLabelType>(L, "Quendra", "ChatLabelType")
        .constructor<>()
        .field("info", &ChatLabelType::info)
        .field("type", &ChatLabelType::type);
    DescribedClass<ChatLabel>(L, "Quendra")
        .method("InitChatLabel", [&L](ChatLabel& c, const std::string& value, LuaFunction func) {
            ChatLabel::PieceCallback cb;
            if (func) {
                // The vector goes over as a script-owned copy, so a script may keep it.
                LuaFunction vector2 = L.GetFunction("Engine.Vector2.New");
                cb = [func, vector2](int type, UILabel* label, Vector2 pos) {
                    LuaResult v = vector2.Call(pos.x, pos.y);
                    (void)func.Call(type, Ref<UILabel>(label), v[0]);
                };
            }
            return c.InitChatLabel(value, std::move(cb));
        });
    auto none = [](const ChatScrollView&) { return LuaValue(); };
    auto action = [](LuaFunction f) -> std::function<void()> {
        if (!f) return nullptr;
        return [f] { (void)f.Call(); };
    };
    DescribedClass<ChatScrollView>(L, "Quendra")
        .method("AddNewChat", [](ChatScrollView& s) { return Ref<GameObject>(s.AddNewChat()); })
        .method("AddHistChat", [](ChatScrollView& s) { return Ref<GameObject>(s.AddHistChat()); })
        .method("InitChat", [](ChatScrollView& s) { return Ref<GameObject>(s.InitChat()); })
        .method("ReSetChildren", &ChatScrollView::ReSetChildren)
        .method("MoveRelative", [](ChatScrollView& s, Vector3 relative) { s.MoveRelative(relative); })
        .method("SetNoFullPivot", &ChatScrollView::SetNoFullPivot)
        .method("SetFullPivot", &ChatScrollView::SetFullPivot)
        .method("CheckSetFullPivot", &ChatScrollView::CheckSetFullPivot)
        .property("startLoop", [](const ChatScrollView& s) { return s.startLoop; })
        .property("onMovetoTop", none, [action](ChatScrollView& s, LuaFunction f) { s.onMovetoTop = action(f); })
        .property("onMovetoBottom", none, [action](ChatScrollView& s, LuaFunction f) { s.onMovetoBottom = action(f); });
}

}  // namespace

void open_ui(LuaState& L) { OpenChat(L); }

}  // namespace quendra
