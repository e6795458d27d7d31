// Gray-out: grey atlas copies shared between controllers, the grey texture shader and the way back,
// requests on inactive objects, and the picture.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/render/material.h"
#include "framework/shell_context.h"
#include "render/render_fixture.h"
#include "ui/gray_ui_controller.h"

namespace quendra::test {
namespace {

// Checks turning objects grey and back: sprites exchange their atlas for a grey copy, and textures
// exchange their shader's name. The copies, their material and the count of users are static, so
// all controllers share them and they last until the final controller is gone. SetGray works
// through a controller on the object, while the Change functions are also called directly on
// objects to which the test gave none. Portrait builds the usual subject, two sprites of one
// atlas.
class GrayUIControllerTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        ShellContext::Reset();
        MakeInterface();
        panel = MakePanel("Panel", 0);
    }
    void TearDown() override {
        RenderTest::TearDown();
        ShellContext::Reset();
    }
    // An object with two sprites of `atlas` below it.
    GameObject* Portrait(const char* name, UIAtlas* atlas, Vector3 pos = {}) {
        auto* go = GameObject::Create(name);
        go->SetLayer(5);
        go->transform()->SetParent(panel->transform(), false);
        go->transform()->SetLocalPosition(pos);
        // The frame is made before the star, so it is the sprite that First returns.
        MakeSprite(go->transform(), atlas, "frame", {}, 60, 60, 1, UISpriteType::Sliced);
        MakeSprite(go->transform(), atlas, "star", {}, 24, 24, 2);
        return go;
    }
    // Passing true includes inactive objects, which the test with a switched-off hero needs.
    // front() requires at least one sprite below the object.
    static UISprite* First(GameObject* go) { return go->GetComponentsInChildren<UISprite>(true).front(); }
    UIPanel* panel = nullptr;
};

TEST_F(GrayUIControllerTest, GrayingTwiceDoesNothingTheSecondTime) {
    UIAtlas* atlas = MakeAtlas("Common");
    GameObject* hero = Portrait("Hero", atlas);
    // The hero has no controller yet; the call adds one, which GetComponent finds further down.
    GrayUIController::SetGray(hero, true);
    UISprite* frame = First(hero);
    ASSERT_TRUE(frame->atlas);
    EXPECT_EQ(frame->atlas->displayName(), "CommonGray");
    EXPECT_TRUE(hero->GetComponent<GrayUIController>()->Gray());
    frame->atlas = atlas;  // changed behind the controller's back
    GrayUIController::SetGray(hero, true);
    EXPECT_EQ(frame->atlas.Get(), atlas) << "already grey: nothing is applied again";
    GrayUIController::SetGray(hero, false);
    EXPECT_EQ(frame->atlas.Get(), atlas);
    EXPECT_FALSE(hero->GetComponent<GrayUIController>()->Gray());
}

TEST_F(GrayUIControllerTest, AnInactiveObjectsRequestIsAppliedWhenItBecomesActive) {
    UIAtlas* atlas = MakeAtlas("Common");
    GameObject* hero = Portrait("Hero", atlas);
    hero->SetActive(false);
    GrayUIController::SetGray(hero, true);
    auto* c = hero->GetComponent<GrayUIController>();
    // targetGray holds what was asked for and mGray what has been applied. They differ only while
    // the object is inactive and the request waits.
    EXPECT_TRUE(c->targetGray);
    EXPECT_FALSE(c->mGray);
    EXPECT_EQ(First(hero)->atlas.Get(), atlas);
    // The waiting request is carried out during activation itself, with no frame in between.
    hero->SetActive(true);
    EXPECT_TRUE(c->mGray);
    EXPECT_EQ(First(hero)->atlas->displayName(), "CommonGray");
}

TEST_F(GrayUIControllerTest, ControllersShareOneGreyCopyThatTheLastOneTakesAway) {
    UIAtlas* atlas = MakeAtlas("Common");
    GameObject* a = Portrait("A", atlas);
    GameObject* b = Portrait("B", atlas);
    GrayUIController::SetGray(a, true);
    GrayUIController::SetGray(b, true);
    // Index counts the live controllers: 2 here, and 0 once both objects are destroyed.
    EXPECT_EQ(GrayUIController::Index, 2);
    // A Ref turns false when its object is destroyed, so it can still be tested after the copy has
    // gone, where a plain pointer would dangle.
    Ref<UIAtlas> copy = First(a)->atlas;
    EXPECT_EQ(First(b)->atlas.Get(), copy.Get());
    EXPECT_EQ(GrayUIController::mGrayAtlasDic.size(), 1u);
    ASSERT_TRUE(copy->spriteMaterial);
    EXPECT_EQ(copy->spriteMaterial->shader()->name, "Unlit/Transparent Colored grey");
    // Only the shader differs: the grey copy reuses the texture instead of holding grey pixels of
    // its own.
    EXPECT_EQ(copy->spriteMaterial->mainTexture(), atlas->texture()) << "the copy draws the same page";
    EXPECT_EQ(GrayUIController::mGrayMaterial, copy->spriteMaterial);

    World::Get().Destroy(a);
    Frames(1);
    EXPECT_TRUE(copy) << "one controller is left";
    // The final controller takes the copy with it and empties both dictionaries, so nothing is
    // kept for objects that no longer exist.
    World::Get().Destroy(b);
    Frames(1);
    EXPECT_FALSE(copy);
    EXPECT_EQ(GrayUIController::Index, 0);
    EXPECT_TRUE(GrayUIController::mGrayAtlasDic.empty());
    EXPECT_TRUE(GrayUIController::mNormalAtasDic.empty());
}

// The way back goes through the copy's own record, whatever the atlas is called.
TEST_F(GrayUIControllerTest, EveryAtlasComesBackFromItsGreyCopy) {
    // The copy's name is the original's with Gray added, so BtnGray becomes BtnGrayGray. Names
    // that already contain the word, in front, behind or both, would mislead a way back that went
    // by the name.
    for (const char* name : {"Btn", "GrayBtn", "BtnGray", "GrayGray"}) {
        SCOPED_TRACE(name);
        UIAtlas* atlas = MakeAtlas(name);
        GameObject* go = Portrait("Item", atlas);
        LogCapture log;
        GrayUIController::SetGray(go, true);
        EXPECT_EQ(First(go)->atlas->displayName(), std::string(name) + "Gray");
        GrayUIController::SetGray(go, false);
        EXPECT_EQ(First(go)->atlas.Get(), atlas);
        EXPECT_FALSE(log.ContainsPart("错误"));
        // Destroyed at once, so the controller is gone before the next name is tried.
        World::Get().DestroyImmediate(go);
    }
    // An atlas nothing registered cannot be told back.
    UIAtlas* stray = MakeAtlas("StrayGray");
    UISprite* s = MakeSprite(panel->transform(), stray, "dot", {}, 10, 10, 0);
    LogCapture log;
    GrayUIController::ChangeObjectsToGray(s->gameObject(), false);
    EXPECT_TRUE(log.Contains("错误StrayGray"));
    EXPECT_EQ(s->atlas.Get(), stray);
}

TEST_F(GrayUIControllerTest, TexturesGreyToTheGrayShaderAndBackToTheirOwn) {
    Gradient("tex", 8, 8, {1, 0, 0, 1}, {0, 0, 1, 1});
    auto* custom = MakeWidget<UITexture>("Custom", panel->transform(), {}, 10, 10, 0);
    custom->mainTexture = "tex";
    custom->shader = "Unlit/Circle";
    auto* plain = MakeWidget<UITexture>("Plain", panel->transform(), {}, 10, 10, 0);
    plain->mainTexture = "tex";
    plain->shader = "Unlit/Circle";
    auto* empty = MakeWidget<UITexture>("Empty", panel->transform(), {}, 10, 10, 0);
    empty->shader = "Unlit/Circle";
    GrayUIController::ChangeUITextureToGary(custom, true);
    EXPECT_EQ(custom->shader, "Unlit/GrayShader");
    // The shader is already the grey one at this point. Remembering it again would make the way
    // back lead to grey instead of Unlit/Circle.
    GrayUIController::ChangeUITextureToGary(custom, true);
    GrayUIController::ChangeUITextureToGary(custom, false);
    EXPECT_EQ(custom->shader, "Unlit/Circle") << "the first remembered shader comes back";
    // With no remembered shader to return to, the widget gets the default one and loses the
    // Unlit/Circle it had.
    GrayUIController::ChangeUITextureToGary(plain, false);
    EXPECT_EQ(plain->shader, "Unlit/Transparent Colored") << "never grayed: the default";
    // Goes through everything below the panel, so the widget without a texture is reached too and
    // has to be passed over.
    GrayUIController::ChangeObjectsToGray(panel->gameObject(), true);
    EXPECT_EQ(empty->shader, "Unlit/Circle") << "a widget without a texture is left alone";
}

TEST_F(GrayUIControllerTest, AGreyedPortraitBesideItsColouredTwin) {
    UIAtlas* atlas = MakeAtlas("Common");
    Gradient("photo", 16, 16, {1, 0.5f, 0.2f, 1}, {0.2f, 0.4f, 1, 1});
    for (float x : {-80.0f, 80.0f}) {
        GameObject* p = Portrait(x < 0 ? "Coloured" : "Grey", atlas, {x, 20, 0});
        MakeSprite(p->transform(), atlas, "dot", {18, -18, 0}, 20, 20, 3);
        auto* photo = MakeWidget<UITexture>("Photo", p->transform(), {0, -60, 0}, 70, 30, 1);
        photo->mainTexture = "photo";
        // Called after the dot and the photo are attached, so that they are among the children it
        // finds. Both portraits use the same atlas, and the left one must stay coloured.
        if (x > 0) GrayUIController::SetGray(p, true);
    }
    ExpectGolden(Picture(), "ui", "grayed_sprite");
}

}  // namespace
}  // namespace quendra::test
