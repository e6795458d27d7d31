// The battle debug panel.
#include "battle/battle_tool.h"

#include <imgui.h>

#include <charconv>
#include <cmath>
#include <cstdio>

#include "characters/effect_manager.h"
#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/json_math.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/debug_gui/debug_gui.h"
#include "engine/lua/lua_conv.h"
#include "scripting/call_bridge.h"
#include "scripting/script_owned.h"

namespace quendra {
namespace {

// Draws a debug window with two pages, chosen by isEffect: one sends fight commands to the
// scripts, the other plays an effect through EffectManager. Each number on a page has a value and
// a separate edit text, which IntField and FloatField keep in step. The fields are drawn before
// the buttons, so a click acts on what was typed up to that same frame. Text that does not parse
// never reaches a value or a script call as a number.
constexpr float kLabelWidth = 80;
constexpr float kIdWidth = 60;
constexpr float kWideWidth = 200;

// Every text the panel draws, so the font atlas has their glyphs from the first frame.
constexpr const char* kTexts[] = {
    "战斗调试", "特效调整", "1号位置", "2号位置", "3号位置", "4号位置", "5号位置", "6号位置", "ActionID",
    "SkillID", "攻击者位置id", "防御者位置id", "表演队列", "更换角色", "开始战斗", "战斗队列", "调整特效",
    "特效名称", "是否偏移", "持续时间", "偏移位置", "播放特效", "进入战斗"};

// Returns a view into the caller's text, which therefore has to outlive the result.
std::string_view Trim(std::string_view s) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// from_chars takes no '+'; a sign of either kind is part of the number.
std::string_view Unsigned(std::string_view s) {
    // "+5" becomes "5", while "+-5" and a lone "+" stay as they are, so that from_chars refuses
    // them.
    if (s.size() > 1 && s[0] == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
    return s;
}

// An int array as the scripts see one (a table from 1); nil when no script state is open.
LuaValue IntArray(const std::vector<int>& ids) {
    // The manager, its state and the disposed flag are all tested before the raw Lua state is
    // touched, since the panel can be used while no scripts run.
    auto* mgr = AppFacade::Instance().GetManager<LuaManager>("LuaScriptMgr");
    if (!mgr || !mgr->lua() || mgr->lua()->IsDisposed()) return LuaValue();
    lua_State* L = mgr->lua()->L();
    lua_detail::Conv<std::vector<int>>::Push(L, ids);
    // Taken while the table is still on the stack; the pop after it keeps repeated calls from
    // growing the stack.
    LuaValue out = LuaValue::FromStack(L, -1);
    lua_pop(L, 1);
    return out;
}

// Missing entries read as 0, so a list holding only 1510 becomes the vector (1510, 0, 0).
int At(const std::vector<int>& ids, size_t i) { return i < ids.size() ? ids[i] : 0; }

// The three ids travel as floats, which hold whole numbers exactly only up to 16777216.
Vector3 AsVector(const std::vector<int>& ids) {
    return {static_cast<float>(At(ids, 0)), static_cast<float>(At(ids, 1)), static_cast<float>(At(ids, 2))};
}

std::string Format(float value, bool twoDecimals) {
    char buf[64];
    // The short form drops trailing zeros, so 2 prints as "2" and not "2.00". The longest finite
    // float with two decimals still fits the buffer.
    std::snprintf(buf, sizeof buf, twoDecimals ? "%.2f" : "%g", static_cast<double>(value));
    return buf;
}

}  // namespace

// Accepts a text only if all of it is one number that fits an int: " +12 " gives 12, while "",
// "12a" and "99999999999" give nothing, which lets callers keep the value they had.
std::optional<int> BattleTool::ParseInt(std::string_view text) {
    const std::string_view s = Unsigned(Trim(text));
    int value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return value;
}

std::optional<float> BattleTool::ParseFloat(std::string_view text) {
    const std::string_view s = Unsigned(Trim(text));
    float value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // from_chars also reads "inf" and "nan"; the finite test keeps both out of the effect's
    // duration and offset.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

void BattleTool::Awake() {
    for (const char* t : kTexts) DebugGui::UseText(t);
    // These two can be set from outside, so their characters need not occur in the fixed texts
    // above.
    DebugGui::UseText(mEffectName);
    DebugGui::UseText(playStrList);
}

void BattleTool::Start() {
    // Replaces hero ids that came with the component, whereas defendIds keeps its entries up to
    // the third.
    leftHeroIds = {1510, 1507, 1511};
    rightHeroIds = {1509, 1511, 1511};
    // The panel shows three defenders; a shorter list from scene data is filled with position 0.
    defendIds.resize(3, 0);
    ChangeActors();
}

void BattleTool::ChangeActors() {
    (void)Util::CallMethod(kScriptModule, "InitActor", ScriptOwned(AsVector(leftHeroIds)),
                           ScriptOwned(AsVector(rightHeroIds)));
}

void BattleTool::Fight() {
    (void)Util::CallMethod(kScriptModule, "Fight", actionID, attackId, IntArray(defendIds), skillId);
}

// Collects the whole queue before calling the scripts, so one bad entry means that nothing is
// played. "101, 102" gives two ids, since ParseInt trims the blanks; "101," is refused for the
// empty piece after the comma, and an empty queue for the same reason.
bool BattleTool::FightList() {
    std::vector<int> ids;
    std::string_view rest = playStrList;
    for (;;) {
        const size_t comma = rest.find(',');
        auto id = ParseInt(rest.substr(0, comma));
        if (!id) {
            Log::Warning("BattleTool: the queue \"" + playStrList + "\" is not a list of action ids");
            return false;
        }
        ids.push_back(*id);
        // The last piece has no comma after it; substr with npos has already taken all that was
        // left.
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    (void)Util::CallMethod(kScriptModule, "FightListyan", IntArray(ids), attackId, IntArray(defendIds), skillId);
    return true;
}

void BattleTool::PlayEffect() {
    // Looked up the first time, and again if that unit has gone since.
    if (!role)
        if (GameObject* unit = GameObject::Find(kRoleName)) role = Ref<Transform>(unit->transform());
    // If no unit of that name is found, the call still goes out, with a null transform.
    EffectManager::BattleToolPlay(v, true, mEffectName, lastTime, rotat, role.Get());
}

void BattleTool::IntField(const char* name, int& value, NumberText& field, float width) {
    DebugGui::InputText(name, field.text, width);
    // While edited, text that reads as a number becomes the value and anything else (an empty
    // field, "12a") leaves it; otherwise the field shows the value.
    if (ImGui::IsItemActive()) {
        // IsItemActive asks about the item submitted last, so no other widget may come between the
        // input and this test.
        if (auto parsed = ParseInt(field.text)) value = *parsed;
    } else {
        // Runs in each frame without editing, so a value changed elsewhere shows up at once, and
        // leaving "12a" behind restores the last number that parsed.
        field.text = std::to_string(value);
    }
}

void BattleTool::FloatField(const char* name, float& value, NumberText& field, float width, bool twoDecimals) {
    DebugGui::InputText(name, field.text, width);
    if (ImGui::IsItemActive()) {
        if (auto parsed = ParseFloat(field.text)) value = *parsed;
    } else {
        // Formatting leaves the value alone: with two decimals, 1.234 shows as 1.23 and stays
        // 1.234 until the field is entered, when the shown text is read back.
        field.text = Format(value, twoDecimals);
    }
}

void BattleTool::OnGUI() {
    if (!DebugGui::Frame()) return;
    // ImGui takes a window's identity from the part after "###" alone; the instance id in it keeps
    // the windows of two tools apart.
    const char* title = isEffect ? "特效调整" : "战斗调试";
    // One window whichever title it shows.
    const std::string id = std::string(title) + "###BattleTool" + std::to_string(GetInstanceID());
    ImGui::SetNextWindowPos(ImVec2(kWindowX, kWindowY), ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(kWindowWidth, kWindowHeight), ImGuiCond_Always);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings;
    if (ImGui::Begin(id.c_str(), nullptr, flags)) {
        DebugGui::NoteWindow(title);
        if (isEffect)
            DrawEffectWindow();
        else
            DrawBattleWindow();
    }
    // ImGui wants End after every Begin, even one that returned false, so this stays outside the
    // if.
    ImGui::End();
}

void BattleTool::DrawBattleWindow() {
    static const char* const kLeft[] = {"1号位置", "2号位置", "3号位置"};
    static const char* const kRight[] = {"4号位置", "5号位置", "6号位置"};
    static const char* const kLeftNames[] = {"leftHeroIds[0]", "leftHeroIds[1]", "leftHeroIds[2]"};
    static const char* const kRightNames[] = {"rightHeroIds[0]", "rightHeroIds[1]", "rightHeroIds[2]"};
    static const char* const kDefendNames[] = {"defendIds[0]", "defendIds[1]", "defendIds[2]"};
    // The lists are open to outside changes between frames, and the loops below index three
    // entries of each. Short lists are filled with 0 and longer ones are cut.
    leftHeroIds.resize(3, 0);
    rightHeroIds.resize(3, 0);
    defendIds.resize(3, 0);
    // Draws one side as a single row. The reference to the list lets IntField write straight into
    // it, and texts must point at three edit buffers.
    auto positions = [this](const char* const* labels, const char* const* names, std::vector<int>& ids,
                            NumberText* texts) {
        for (int i = 0; i < 3; ++i) {
            if (i > 0) ImGui::SameLine();
            DebugGui::Label(labels[i]);
            ImGui::SameLine();
            IntField(names[i], ids[static_cast<size_t>(i)], texts[i], kIdWidth);
        }
    };
    positions(kLeft, kLeftNames, leftHeroIds, leftText_);
    positions(kRight, kRightNames, rightHeroIds, rightText_);

    DebugGui::Label("ActionID", kLabelWidth);
    IntField("actionID", actionID, actionText_, kWideWidth);
    DebugGui::Label("SkillID", kLabelWidth);
    IntField("skillId", skillId, skillText_, kWideWidth);
    DebugGui::Label("攻击者位置id", kLabelWidth);
    IntField("attackId", attackId, attackText_, kIdWidth);
    DebugGui::Label("防御者位置id", kLabelWidth);
    for (int i = 0; i < 3; ++i) {
        if (i > 0) ImGui::SameLine();
        IntField(kDefendNames[i], defendIds[static_cast<size_t>(i)], defendText_[i], kIdWidth);
    }
    DebugGui::Label("表演队列", kLabelWidth);
    DebugGui::InputText("playStrList", playStrList, kWideWidth);

    if (DebugGui::Button("更换角色")) ChangeActors();
    ImGui::SameLine();
    if (DebugGui::Button("开始战斗")) Fight();
    ImGui::SameLine();
    if (DebugGui::Button("战斗队列")) (void)FightList();
    ImGui::SameLine();
    // The page has already been chosen for this frame, so the switch shows in the next one.
    if (DebugGui::Button("调整特效")) isEffect = true;
}

void BattleTool::DrawEffectWindow() {
    static const char* const kVNames[] = {"v.x", "v.y", "v.z"};
    DebugGui::Label("特效名称", kLabelWidth);
    DebugGui::InputText("mEffectName", mEffectName, kWideWidth);
    DebugGui::Label("是否偏移", kLabelWidth);
    IntField("rotat", rotat, rotatText_, kIdWidth);
    DebugGui::Label("持续时间", kLabelWidth);
    FloatField("lastTime", lastTime, lastTimeText_, kIdWidth, false);
    DebugGui::Label("偏移位置", kLabelWidth);
    // Pointers to the members let the loop edit v in place.
    float* axes[] = {&v.x, &v.y, &v.z};
    for (int i = 0; i < 3; ++i) {
        if (i > 0) ImGui::SameLine();
        FloatField(kVNames[i], *axes[i], vText_[i], kIdWidth, true);
    }
    if (DebugGui::Button("播放特效")) PlayEffect();
    ImGui::SameLine();
    if (DebugGui::Button("进入战斗")) isEffect = false;
}

// The edit texts are not registered because the fields rebuild them from the values whenever they
// are not being edited. The same goes for the cached role, which PlayEffect looks up by name.
void RegisterBattleToolComponent() {
    ComponentRegistry::Register<BattleTool>()
        .field("leftHeroIds", &BattleTool::leftHeroIds)
        .field("rightHeroIds", &BattleTool::rightHeroIds)
        .field("actionID", &BattleTool::actionID)
        .field("attackId", &BattleTool::attackId)
        .field("defendIds", &BattleTool::defendIds)
        .field("skillId", &BattleTool::skillId)
        .field("isEffect", &BattleTool::isEffect)
        .field("playStrList", &BattleTool::playStrList)
        .field("mEffectName", &BattleTool::mEffectName)
        .field("lastTime", &BattleTool::lastTime)
        .field("rotat", &BattleTool::rotat)
        .field("v", &BattleTool::v);
}

}  // namespace quendra
