// BattleTool: the developer's battle panel, drawn in the debug drawing pass. It sets up the six
// battle positions, starts single actions or queues through the battle scripts (module
// "BattleTool") and plays effects on the unit "actor1" through the effect manager to tune them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace quendra {

class Transform;

class BattleTool : public Component {
    QUENDRA_COMPONENT(BattleTool)
public:
    static constexpr const char* kScriptModule = "BattleTool";
    static constexpr const char* kRoleName = "actor1";
    static constexpr float kWindowX = 0, kWindowY = 15, kWindowWidth = 400, kWindowHeight = 150;

    std::vector<int> leftHeroIds{1510, 1507, 1511};   // positions 1 to 3
    std::vector<int> rightHeroIds{1509, 1511, 1511};  // positions 4 to 6
    int actionID = 30150;
    int attackId = 4;
    std::vector<int> defendIds{2, 0, 0};
    int skillId = 1032003;
    bool isEffect = false;
    Ref<Transform> role;
    std::string playStrList = "50051,50021";
    std::string mEffectName = "suanxingshenli_shifa";
    float lastTime = 2;
    int rotat = 0;
    Vector3 v;

    void Awake() override;
    void Start() override;
    void OnGUI() override;

    // What the buttons do.
    void ChangeActors();  // "InitActor" with the current ids
    void Fight();         // "Fight"
    // "FightListyan" with the ids of playStrList; false (nothing called, a warning logged) when
    // the list holds something that is not an id.
    bool FightList();
    void PlayEffect();

    // A field's text as a number: surrounding blanks and a leading '+' allowed, nothing else;
    // nullopt for anything else, out-of-range and non-finite values included.
    static std::optional<int> ParseInt(std::string_view text);
    static std::optional<float> ParseFloat(std::string_view text);

private:
    // The text a numeric field shows: its value, except while it is being edited.
    struct NumberText {
        std::string text;
    };
    void DrawBattleWindow();
    void DrawEffectWindow();
    void IntField(const char* name, int& value, NumberText& field, float width);
    void FloatField(const char* name, float& value, NumberText& field, float width, bool twoDecimals);

    NumberText leftText_[3], rightText_[3], defendText_[3];
    NumberText actionText_, skillText_, attackText_;
    NumberText rotatText_, lastTimeText_, vText_[3];
};

// Registers BattleTool with the component registry (scene data and scripts add it by name).
void RegisterBattleToolComponent();

}  // namespace quendra
