// ChatLabel: lays one chat message out inside a fixed-width box, cutting it into text runs, faces
// and position links, one label or sprite object per piece, pooled per box. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace quendra {

class GameObject;
class UILabel;
class UISprite;
class UIWidget;

enum class ChatType { None = -1, Text = 0, face = 1, Pos = 2 };

struct ChatLabelType {
    std::string info;
    ChatType type = ChatType::None;
};

class ChatLabel : public Component {
    QUENDRA_COMPONENT(ChatLabel)
public:
    static constexpr const char* kBundle = "UIPrefab_Chat";
    static constexpr const char* kPanel = "ChatPanel";
    static constexpr const char* kFaceTemplate = "ChatFace";
    static constexpr const char* kTextTemplate = "ChatText";
    // A wider single label is cut into lines of about this width.
    static constexpr int kMaxLabelWidth = 720;

    // Called for every text piece: its type as an int, its label, the last link's coordinates.
    using PieceCallback = std::function<void(int type, UILabel* label, Vector2 pos)>;

    float StartX = 0;
    float StartY = -30;
    float DisX = 2;
    float DisY = 30;
    Ref<UISprite> BottomLine;
    Ref<UISprite> BackGround;
    float PosX = 0;
    float PosY = 0;
    int startIndex = 0;
    int endIndex = 0;
    // Taken from the chat bundle when the box wakes, unless a template or the caller set them.
    Ref<GameObject> facePre;
    Ref<GameObject> labelPre;
    std::vector<ChatLabelType> ChatInfoList;
    std::vector<Ref<GameObject>> FaceObjList;
    std::vector<Ref<GameObject>> FaceCatchList;
    std::vector<Ref<GameObject>> textObjList;
    std::vector<Ref<GameObject>> textCatchList;
    Ref<UIWidget> mWidget;
    float MaxPosX = 0;
    float nowHeight = 0;
    // Held until the next message or the component's end (a script function lives in it).
    PieceCallback luaCallBack;
    int nameIndex = 0;
    Vector2 m_CurPos;

    // Lays the message out and returns its height; 0 for an empty message, whose box is then empty.
    float InitChatLabel(std::string_view value, PieceCallback func);
    void CalculatePosLable(std::string_view value);
    void CreateChatFace(const std::string& token);
    void CreateChatText(std::string value, ChatType type, bool needSub);

    void Awake() override;
    void OnDestroy() override;

private:
    void NewLine();
    // Shows the first line of `value` in a new label (added to `made`); answers what goes on the
    // next line.
    std::string LayOutLine(const std::string& value, std::vector<Ref<UILabel>>& made);
    void ParkPieces();
    // An idle piece or a fresh copy of `tmpl`, named, in use, under the box; null without a template.
    GameObject* TakePiece(std::vector<Ref<GameObject>>& idle, std::vector<Ref<GameObject>>& used,
                          GameObject* tmpl);
    void ReportMissingSprite(const std::string& token);
};

}  // namespace quendra
