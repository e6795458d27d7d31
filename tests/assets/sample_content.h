// A small game's worth of sources: an atlas bundle and a UI bundle that depends on it.
#pragma once

#include "assets/content_fixture.h"

namespace quendra::test {

// Writes two source folders, packs them and loads the resulting bundles for tests that derive from
// it. The UI template uses a sprite of the atlas bundle by bare name, which is why its bundle
// lists Atlas_Common as a dependency. LoadSamples() runs all the steps, while WriteSamples() alone
// leaves the sources open to changes before a build. TearDown() unloads the bundles before the
// base fixture cleans up.
class SampleContentTest : public ContentTest {
protected:
    void WriteSamples() {
        SourceJson("Atlas_Common/bundle.src.json", {{"assets", {"common.atlas.json"}}});
        Source("Atlas_Common/common.png", Png(64, 32));
        // Sprite rects must fit the 64 x 32 page: icon ends at x 32 + 16 = 48 and y 16 + 16 = 32,
        // right on the bottom edge.
        SourceJson("Atlas_Common/common.atlas.json",
                   {{"texture", "common.png"},
                    {"sprites",
                     {{{"name", "btn_ok"}, {"x", 0}, {"y", 0}, {"width", 32}, {"height", 16}, {"border", {2, 2, 2, 2}}},
                      {{"name", "icon"}, {"x", 32}, {"y", 16}, {"width", 16}, {"height", 16}, {"pivot", {0, 0}}}}}});

        // Plain entries are named after their files, as in Bg01 or bgm; title.font.json is given
        // the name TitleFont instead.
        SourceJson("UI_Main/bundle.src.json",
                   {{"dependencies", {"Atlas_Common"}},
                    {"assets",
                     {"UI_MainPanel.json", "Bg01.png", "bgm.wav", "Panel_Mat.mat.json", "readme.txt",
                      {{"file", "title.font.json"}, {"name", "TitleFont"}}}}});
        Source("UI_Main/Bg01.png", Png(4, 2));
        Source("UI_Main/bgm.wav", MakeSilentWav(2, 22050, 44100));
        Source("UI_Main/readme.txt", "hello");
        SourceJson("UI_Main/title.font.json", {{"size", 20}, {"advances", {{"W", 15}}}});
        SourceJson("UI_Main/Panel_Mat.mat.json",
                   {{"shader", "Unlit/Transparent"},
                    {"colors", {{"_Color", {1, 0, 0, 1}}}},
                    {"floats", {{"_Cutoff", 0.25}}},
                    {"textures", {{"_MainTex", "Bg01"}}}});
        // btn_ok comes from the atlas bundle; Panel_Mat and bgm are in this one.
        SourceJson("UI_Main/UI_MainPanel.json",
                   {{"name", "UI_MainPanel"},
                    {"components",
                     {{{"type", "SpriteRenderer"},
                       {"fields", {{"sprite", "btn_ok"}, {"sortingOrder", 3}, {"materials", {"Panel_Mat"}}}}}}},
                    {"children",
                     {{{"name", "Music"},
                       {"components",
                        {{{"type", "AudioSource"}, {"fields", {{"clip", "bgm"}, {"playOnAwake", false}}}}}}}}}});
    }

    // Builds the samples and loads both bundles.
    void LoadSamples() {
        WriteSamples();
        Build();
        // Bundle files carry the folder names in lower case. The dependency is loaded before the
        // bundle that uses it.
        atlasBundle = AssetBundle::LoadFromFile(BundlePath("atlas_common"));
        uiBundle = AssetBundle::LoadFromFile(BundlePath("ui_main"));
        ASSERT_TRUE(atlasBundle && uiBundle);
    }
    void TearDown() override {
        AssetBundle::UnloadAllAssetBundles(false);
        ContentTest::TearDown();
    }

    std::shared_ptr<AssetBundle> atlasBundle, uiBundle;
};

}  // namespace quendra::test
