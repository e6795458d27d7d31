// Chat message layout.
#include "ui/chat_label.h"

#include <cmath>
#include <cstdlib>
#include <set>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/object_template.h"
#include "engine/ui/text_measurer.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_sprite.h"
#include "framework/facade.h"
#include "framework/shell_context.h"
#include "resources/auto_resource_manager.h"
#include "ui/chat_markup.h"

namespace quendra {
namespace {

namespace cm = chat_markup;

struct ChatLabelLog {
    std::set<std::string> missingFaces;  // each missing face sprite is logged once
};

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

}  // namespace

void ChatLabel::Awake() {
    mWidget = gameObject()->GetComponent<UIWidget>();
    BackGround = gameObject()->GetComponent<UISprite>();
    if (UIWidget* w = mWidget.Get()) {
        w->pivot = UIPivot::TopLeft;
        MaxPosX = static_cast<float>(w->width);
    }
    auto* res = AppFacade::Instance().GetManager<AutoResourceManager>("AutoResourceManager");
    if (!facePre && res) facePre = res->GetUIElement(kBundle, kFaceTemplate, kPanel);
    if (!labelPre && res) labelPre = res->GetUIElement(kBundle, kTextTemplate, kPanel);
    if (!facePre || !labelPre)
        Log::Error(std::string("ChatLabel: no templates ") + kFaceTemplate + "/" + kTextTemplate + " in " + kBundle);
    PosX = StartX;
    PosY = StartY;
}

void ChatLabel::OnDestroy() { luaCallBack = nullptr; }

void ChatLabel::NewLine() {
    PosX = StartX;
    PosY -= DisY;
    nowHeight += DisY;
}

void ChatLabel::ParkPieces() {
    for (auto* used : {&FaceObjList, &textObjList}) {
        auto& idle = used == &FaceObjList ? FaceCatchList : textCatchList;
        for (Ref<GameObject>& r : *used) {
            if (GameObject* go = r.Get()) {
                go->SetActive(false);
                idle.push_back(r);
            }
        }
        used->clear();
    }
}

float ChatLabel::InitChatLabel(std::string_view value, PieceCallback func) {
    luaCallBack = std::move(func);
    nameIndex = 0;
    nowHeight = std::fabs(StartY);
    // Parked before the empty check, so a reused box never keeps its previous message.
    ParkPieces();
    if (value.empty()) return 0;
    nowHeight += DisY;
    std::string text = cm::ToValidUtf8(value);
    // The wrapper skips carriage returns; without them its lines map back onto the message.
    std::erase(text, '\r');

    size_t at = 0;
    for (const cm::Match& m : cm::FindFaces(text)) {
        startIndex = static_cast<int>(m.pos);
        endIndex = static_cast<int>(m.pos + m.len);
        if (m.pos > at) CalculatePosLable(std::string_view(text).substr(at, m.pos - at));
        ChatInfoList.push_back({text.substr(m.pos, m.len), ChatType::face});
        at = m.pos + m.len;
    }
    if (at < text.size()) CalculatePosLable(std::string_view(text).substr(at));

    // A callback may start another message on this box: lay out from a copy.
    std::vector<ChatLabelType> pieces = ChatInfoList;
    for (const ChatLabelType& p : pieces) {
        switch (p.type) {
            case ChatType::face: CreateChatFace(p.info); break;
            case ChatType::Pos: CreateChatText(p.info, ChatType::Pos, true); break;
            default: CreateChatText(p.info, ChatType::None, false); break;
        }
    }

    int h = static_cast<int>(nowHeight + 2);
    if (UIWidget* w = mWidget.Get()) w->height = h;
    if (UISprite* bg = BackGround.Get()) bg->height = h;
    if (UISprite* line = BottomLine.Get()) {
        Transform* t = line->transform();
        t->SetLocalPosition({0, DisY * 0.5f - nowHeight, t->localPosition().z});
    }
    PosX = StartX;
    PosY = StartY;
    ChatInfoList.clear();
    return nowHeight;
}

void ChatLabel::CalculatePosLable(std::string_view value) {
    size_t at = 0;
    for (const cm::Match& m : cm::FindPosLinks(value)) {
        if (m.pos > at) ChatInfoList.push_back({std::string(value.substr(at, m.pos - at)), ChatType::None});
        ChatInfoList.push_back({std::string(value.substr(m.pos, m.len)), ChatType::Pos});
        at = m.pos + m.len;
    }
    if (at < value.size()) ChatInfoList.push_back({std::string(value.substr(at)), ChatType::None});
}

GameObject* ChatLabel::TakePiece(std::vector<Ref<GameObject>>& idle, std::vector<Ref<GameObject>>& used,
                                 GameObject* tmpl) {
    GameObject* go = nullptr;
    while (!go && !idle.empty()) {
        go = idle.front().Get();
        idle.erase(idle.begin());
    }
    if (!go) {
        if (!tmpl) return nullptr;
        go = ObjectTemplate::Instantiate(tmpl, transform());
        if (!go) return nullptr;
    }
    go->SetActive(true);
    go->SetName(std::to_string(++nameIndex));
    used.push_back(Ref<GameObject>(go));
    go->transform()->SetParent(transform(), false);
    go->transform()->SetLocalScale(Vector3::one());
    return go;
}

void ChatLabel::ReportMissingSprite(const std::string& token) {
    if (ShellContext::State<ChatLabelLog>().missingFaces.insert(token).second)
        Log::Warning("ChatLabel: no face sprite " + token);
}

void ChatLabel::CreateChatFace(const std::string& token) {
    GameObject* go = TakePiece(FaceCatchList, FaceObjList, facePre.Get());
    UISprite* face = go ? go->GetComponent<UISprite>() : nullptr;
    if (!face) return;
    face->spriteName = token;
    face->pivot = UIPivot::TopLeft;
    if (UIWidget* w = mWidget.Get()) face->depth = w->depth + 1;
    // A missing sprite keeps the template's size, so the message reads the same around it.
    if (!face->GetAtlasSprite()) ReportMissingSprite(token);
    float width = static_cast<float>(face->width);
    if (PosX + width > MaxPosX) NewLine();
    go->transform()->SetLocalPosition({PosX, PosY, 0});
    PosX += width + DisX;
}

void ChatLabel::CreateChatText(std::string value, ChatType type, bool needSub) {
    if (value.empty()) return;
    if (type == ChatType::Pos && needSub && value.size() > 10) {
        value = value.substr(5, value.size() - 10);  // "(12,345)"
        std::string inner = value.substr(1, value.size() - 2);
        size_t comma = inner.find(',');
        m_CurPos = {std::strtof(inner.substr(0, comma).c_str(), nullptr),
                    std::strtof(inner.substr(comma + 1).c_str(), nullptr)};
    }
    // One label per line. A loop rather than a call per continuation, so a long message cannot
    // exhaust the stack; the callbacks still run from the last line to the first.
    std::vector<Ref<UILabel>> made;
    while (!value.empty()) {
        std::string rest = LayOutLine(value, made);
        if (rest.empty()) break;
        NewLine();
        value = std::move(rest);
    }
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        if (UILabel* label = it->Get(); label && luaCallBack) luaCallBack(static_cast<int>(type), label, m_CurPos);
}

std::string ChatLabel::LayOutLine(const std::string& value, std::vector<Ref<UILabel>>& made) {
    GameObject* go = TakePiece(textCatchList, textObjList, labelPre.Get());
    UILabel* label = go ? go->GetComponent<UILabel>() : nullptr;
    if (!label) return {};
    made.emplace_back(label);
    label->pivot = UIPivot::TopLeft;
    if (UIWidget* w = mWidget.Get()) label->depth = w->depth + 1;
    label->width = static_cast<int>(MaxPosX - PosX);
    go->transform()->SetLocalPosition({PosX, PosY, 0});

    // The first line ends at the first newline at the latest, and the wrapper's lines before it
    // do not depend on what follows: wrapping up to there keeps long messages linear.
    size_t nl = value.find('\n');
    std::string_view upToBreak = std::string_view(value).substr(0, nl == std::string::npos ? nl : nl + 1);
    std::string wrapped;
    (void)TextMeasurer::WrapText(upToBreak, label->style(label->fontSize), label->width, 10000, 10000, wrapped);
    std::string first = wrapped;
    if (size_t cut = first.find("\\n"); cut != std::string::npos) first.resize(cut);
    if (size_t cut = first.find('\n'); cut != std::string::npos) first.resize(cut);
    bool wasCut = first.size() < wrapped.size();

    size_t firstChars = cm::CharCount(first);
    std::string rest = value.substr(cm::ContinuationOffset(value, first));
    // Only the break that ended the first line goes; later ones are the continuation's own.
    if (StartsWith(rest, "\\n")) {
        rest.erase(0, 2);
    } else if (StartsWith(rest, "\n")) {
        rest.erase(0, 1);
    } else if (firstChars == 0 && PosX <= StartX) {
        // Nothing fits even at the start of a line: showing it all beats laying it out forever.
        first = value;
        rest.clear();
    }
    if (wasCut && !rest.empty()) {
        // A colour still open at the end of the first line goes on in the next one.
        std::string open = cm::OpenColourAtEnd(first);
        if (!open.empty()) {
            first += "[-]";
            rest = open + rest;
        }
    }
    label->text = first;
    if (!rest.empty()) return rest;

    label->ProcessText();
    int width = label->width;
    int chars = static_cast<int>(cm::CharCount(first));
    int perChar = chars > 0 ? width / chars : 0;
    int keep = perChar > 0 ? std::max(1, kMaxLabelWidth / perChar) : chars;
    if (width > kMaxLabelWidth && keep < chars) {
        size_t cut = cm::ByteOffset(first, static_cast<size_t>(keep));
        label->text = first.substr(0, cut);
        return first.substr(cut);
    }
    PosX += static_cast<float>(width);
    return {};
}

}  // namespace quendra
