// Script exports of the ui folder.
#include <string>

#include "engine/lua/binding.h"
#include "ui/exports.h"
#include "ui/shield_text_tool.h"

namespace quendra {

void open_ui(LuaState& L) {
    Class<ShieldTextTool>(L, "Quendra", "ShieldTextTool")
        .staticProperty("regChina", [] { return std::string(ShieldTextTool::regChina); })
        .staticFunction("AddShieldText", &ShieldTextTool::AddShieldText)
        .staticFunction("IsHasShield", &ShieldTextTool::IsHasShield)
        .staticFunction("IsHasShieldAndChange", &ShieldTextTool::IsHasShieldAndChange)
        .staticFunction("isillegal", &ShieldTextTool::isillegal);
}

}  // namespace quendra
