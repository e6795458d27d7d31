// A fresh world with a UI root and camera on a 1136 × 640 screen, where one screen pixel is one UI
// unit and the root's origin is the screen's centre.
#pragma once

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/ui/tween.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_panel.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_widget.h"
#include "support/engine_fixture.h"

namespace quendra::test {

class UITest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetResolution(1136, 640);
        Input::Reset();
        UICamera::ResetState();
        UIRoot::ResetShared();
        RegisterUIComponents();
    }
    void TearDown() override {
        EngineTest::TearDown();
        Tweens::Clear();
        Input::Reset();
        UICamera::ResetState();
        UIRoot::ResetShared();
        Screen::SetResolution(1920, 1080);
    }

    // "UI Root" with a "Camera" tagged "GuiCamera" below it.
    UICamera* MakeRootAndCamera() {
        auto* root = GameObject::Create("UI Root");
        root->AddComponent<UIRoot>();
        auto* cam = GameObject::Create("Camera");
        cam->SetTag("GuiCamera");
        cam->transform()->SetParent(root->transform(), false);
        return cam->AddComponent<UICamera>();
    }
    UIPanel* MakePanel(const char* name, int depth, Transform* parent = nullptr) {
        auto* go = GameObject::Create(name);
        if (parent) go->transform()->SetParent(parent, false);
        auto* p = go->AddComponent<UIPanel>();
        p->depth = depth;
        return p;
    }
    template <class W = UIWidget>
    W* MakeWidget(const char* name, Transform* parent, Vector3 pos, int w, int h, int depth = 0) {
        auto* go = GameObject::Create(name);
        go->transform()->SetParent(parent, false);
        go->transform()->SetLocalPosition(pos);
        auto* widget = go->AddComponent<W>();
        widget->width = w;
        widget->height = h;
        widget->depth = depth;
        return widget;
    }
    // Screen pixel of a root-space point.
    static Vector2 ScreenOf(Vector3 p) { return {p.x + 568, p.y + 320}; }
    // One frame with the pointer somewhere, pressed or not; edges are cleared as the player does.
    void MouseFrame(Vector2 at, bool held) {
        Input::SetMousePosition({at.x, at.y, 0});
        if (held && !Input::GetMouseButton(0)) Input::PressMouse(0);
        if (!held && Input::GetMouseButton(0)) Input::ReleaseMouse(0);
        Frames(1);
        Input::EndFrame();
    }
};

}  // namespace quendra::test
