/*
 * Loads built-in resources from a mounted folder by path without extension. SetUp() writes small
 * files of several kinds and mounts their folder. Resources::Load<T>() then finds a file by its
 * path, and T decides what is made of it, so one PNG gives a texture or a sprite. A type that
 * doesn't fit the file gives null.
 */
#include <gtest/gtest.h>

#include "assets/content_fixture.h"
#include "engine/assets/resources.h"
#include "engine/assets/template_asset.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/builtin_resources.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture2d.h"

namespace quendra::test {
namespace {

class ResourcesTest : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        // 1500 frames at 1000 per second make the 1.5 s length checked later.
        WriteFile(root / "FristLoad/Audio/sy_bgm.wav", MakeSilentWav(1, 1000, 1500));
        WriteFile(root / "FristLoad/Textures/logo.png", Png(3, 2));
        WriteFile(root / "FristLoad/Textures/logo_mat.mat.json",
                  R"({"shader": "Unlit/Transparent", "textures": {"_MainTex": "logo"}})");
        WriteFile(root / "FristLoad/Atlas/ui.atlas.json",
                  R"({"texture": "ui_page.png", "sprites": [{"name": "a", "x": 0, "y": 0, "width": 2, "height": 2}]})");
        WriteFile(root / "FristLoad/Atlas/ui_page.png", Png(4, 4));  // built-ins are found by stem: not "ui"
        // Has no root name, so its instance has to take the name Box from the file.
        WriteFile(root / "FristLoad/Prefabs/Box.json",
                  R"({"components": [{"type": "SpriteRenderer", "fields": {"sprite": "FristLoad/Textures/logo"}}]})");
        WriteFile(root / "Config/list.txt", "a|b");
        // Mounted after the files are written. A failure here is fatal, and googletest then skips
        // the test body.
        ASSERT_TRUE(BuiltinResources::Mount(root.str()));
    }
    TempDir root;
};

TEST_F(ResourcesTest, TypedLoadsByPathWithoutExtension) {
    auto clip = Resources::Load<AudioClip>("FristLoad/Audio/sy_bgm");
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->length(), 1.5f);
    EXPECT_EQ(clip->name, "sy_bgm");
    EXPECT_EQ(Resources::Load<Texture2D>("FristLoad/Textures/logo")->width(), 3);
    EXPECT_EQ(Resources::Load<Sprite>("FristLoad/Textures/logo")->rect().height, 2) << "a PNG loads as a sprite too";
    // The material names its texture as plain "logo", which is found in the material's own folder;
    // the width of 3 matches that PNG.
    auto mat = Resources::Load<Material>("FristLoad/Textures/logo_mat");
    ASSERT_TRUE(mat && mat->mainTexture()) << "texture names resolve beside the material";
    EXPECT_EQ(mat->mainTexture()->width(), 3);
    EXPECT_EQ(Resources::Load<SpriteAtlas>("FristLoad/Atlas/ui")->GetSprite("a")->texture()->width(), 4);
    EXPECT_EQ(Resources::Load<TextAsset>("Config/list")->text(), "a|b");
    // The same file loads as a TemplateAsset in a later test; as text it comes back unparsed,
    // starting with its brace.
    EXPECT_EQ(Resources::Load<TextAsset>("FristLoad/Prefabs/Box")->text().front(), '{') << "any file reads as text";
    EXPECT_EQ(Resources::Load("FristLoad/Audio/sy_bgm")->type(), AssetType::Audio);
}

TEST_F(ResourcesTest, WrongKindOrMissingIsNull) {
    // This path and the next one exist, so null means the wrong kind, not a missing file.
    EXPECT_FALSE(Resources::Load<AudioClip>("FristLoad/Textures/logo"));
    EXPECT_FALSE(Resources::Load<Material>("FristLoad/Audio/sy_bgm"));
    EXPECT_FALSE(Resources::Load<Texture2D>("FristLoad/Textures/none"));
    EXPECT_FALSE(Resources::Load("FristLoad/Textures/logo.png")) << "paths carry no extension";
}

TEST_F(ResourcesTest, BuiltInTemplatesResolveBuiltInAssets) {
    auto box = Resources::Load<TemplateAsset>("FristLoad/Prefabs/Box");
    ASSERT_TRUE(box);
    GameObject* go = box->Instantiate();
    ASSERT_TRUE(go);
    EXPECT_EQ(go->name(), "Box") << "a template without a root name takes the asset's";
    // The sprite field held a full resource path, unlike the bare texture name in the material.
    auto* sr = go->GetComponent<SpriteRenderer>();
    ASSERT_TRUE(sr && sr->sprite);
    EXPECT_EQ(sr->sprite->texture()->width(), 3);
}

}  // namespace
}  // namespace quendra::test
