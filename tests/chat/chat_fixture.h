// A chat box on a UI root with in-test templates: a face sprite over an atlas holding "#{1}#" …
// "#{9}#", and a text label that takes the size of its text.
#pragma once

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/text_measurer.h"
#include "engine/ui/ui_atlas.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_sprite.h"
#include "framework/facade.h"
#include "framework/shell_context.h"
#include "support/engine_fixture.h"
#include "ui/chat_components.h"
#include "ui/chat_label.h"

namespace quendra::test {

// Builds the engine state, templates and boxes that the chat tests share, and flattens a laid-out
// box into plain values that are easy to compare. SetUp makes an atlas, a face template and a text
// template; Box hands the two templates to a new ChatLabel before waking it. Once a message is
// laid out, Pieces reads the label's two lists of objects in use, and Shown keeps just the texts
// and sprite names from that result.
class ChatTest : public EngineTest {
protected:
    static constexpr int kFaceWidth = 24;

    // The base fixture runs first, and the component types are registered before the first
    // AddComponent. TearDown undoes this in reverse, with the engine last.
    void SetUp() override {
        EngineTest::SetUp();
        ShellContext::Reset();
        AppFacade::Reset();
        RegisterUIComponents();
        RegisterChatComponents();
        auto* atlasObj = GameObject::Create("FaceAtlas");
        atlas = atlasObj->AddComponent<UIAtlas>();
        for (int i = 1; i <= 9; ++i) atlas->sprites.push_back({"#{" + std::to_string(i) + "}#", 0, 0, 24, 24});
        face = GameObject::Create("ChatFace");
        face->SetActive(false);
        auto* s = face->AddComponent<UISprite>();
        s->atlas = atlas;
        s->SetDimensions(kFaceWidth, kFaceWidth);
        text = GameObject::Create("ChatText");
        text->SetActive(false);
        auto* l = text->AddComponent<UILabel>();
        // Width measures with this same size, 20. Change both together, or the expected x
        // positions no longer match the laid-out ones.
        l->fontSize = 20;
        l->overflowMethod = UILabelOverflow::ResizeFreely;
    }
    void TearDown() override {
        AppFacade::Reset();
        ShellContext::Reset();
        EngineTest::TearDown();
    }

    // A box `width` wide, woken with the test's templates.
    ChatLabel* Box(int width) {
        auto* go = GameObject::Create("Box");
        // The object stays inactive while its parts are put on, so facePre and labelPre are filled
        // in before the label wakes.
        go->SetActive(false);
        go->AddComponent<UIWidget>()->SetDimensions(width, 40);
        auto* c = go->AddComponent<ChatLabel>();
        c->facePre = face;
        c->labelPre = text;
        go->SetActive(true);
        return c;
    }

    struct Piece {
        std::string name;
        std::string shown;  // label text or sprite name
        bool isFace = false;
        float x = 0, y = 0;
    };
    // The pieces in use, faces and labels merged in the order they were named.
    static std::vector<Piece> Pieces(ChatLabel& c) {
        std::vector<Piece> out;
        for (auto& r : c.textObjList) {
            GameObject* go = r.Get();
            out.push_back({go->name(), go->GetComponent<UILabel>()->text, false, go->transform()->localPosition().x,
                           go->transform()->localPosition().y});
        }
        for (auto& r : c.FaceObjList) {
            GameObject* go = r.Get();
            out.push_back({go->name(), go->GetComponent<UISprite>()->spriteName, true,
                           go->transform()->localPosition().x, go->transform()->localPosition().y});
        }
        // Names are compared as numbers, since as text "10" would sort before "2". A name that is
        // not a number makes std::stoi throw.
        std::sort(out.begin(), out.end(), [](const Piece& a, const Piece& b) { return std::stoi(a.name) < std::stoi(b.name); });
        return out;
    }
    static std::vector<std::string> Shown(ChatLabel& c) {
        std::vector<std::string> out;
        for (const Piece& p : Pieces(c)) out.push_back(p.shown);
        return out;
    }
    static int Width(const std::string& s) { return TextMeasurer::MeasureLine(s, TextStyle{20, 0, 0, true}); }

    UIAtlas* atlas = nullptr;
    GameObject* face = nullptr;
    GameObject* text = nullptr;
};

}  // namespace quendra::test
