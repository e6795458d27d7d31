// `quendra run` taking pictures: off-screen with no display, and in a window on a virtual display,
// where the window shows the same frame as the off-screen surface.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/render/png_codec.h"
#include "support/engine_fixture.h"
#include "support/run_command.h"
#include "support/xvfb.h"

namespace quendra {
namespace {

const std::string kPlayer = std::string(QUENDRA_BIN_DIR) + "/quendra";

// A package whose scene is an interface root and camera over a panel with a textured square; no
// game starts, so a run ends on its frame budget (exit status 4).
class PlayerPicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        RgbaImage tile{2, 2, std::vector<uint8_t>(16, 255)};
        for (size_t i = 0; i < tile.rgba.size(); i += 4) {
            tile.rgba[i] = 230;
            tile.rgba[i + 1] = 180;
            tile.rgba[i + 2] = 40;
        }
        test::WriteFile(dir / "pkg/builtin/Textures/tile.png", *EncodePng(tile));
        test::WriteFile(dir / "pkg/builtin/Scenes/main.scene.json", R"({"objects": [
          {"name": "UI Root", "layer": 5,
           "components": [{"type": "UIRoot", "fields": {"manualWidth": 96, "manualHeight": 54}}],
           "children": [
             {"name": "Camera", "layer": 5, "components": [{"type": "UICamera"},
               {"type": "Camera", "fields": {"cullingMask": 32, "backgroundColor": [0.1, 0.3, 0.6, 1]}}]},
             {"name": "Panel", "layer": 5, "components": [{"type": "UIPanel"}],
              "children": [{"name": "Tile", "layer": 5, "components": [
                {"type": "UITexture", "fields": {"mainTexture": "Textures/tile", "width": 40, "height": 20}}]}]}]}]})");
    }
    test::CommandResult Run(const std::string& env, const std::string& args) {
        return test::RunCommand(env + " " + kPlayer + " run --app " + (dir / "pkg") + " --data " + (dir / "d") +
                                    " --frames 4 --size 96x54 " + args,
                                {}, true);
    }
    RgbaImage Read(const std::string& file) {
        auto image = DecodePng(test::ReadFile(dir / file));
        EXPECT_TRUE(image) << file;
        return image.value_or(RgbaImage{});
    }
    static std::array<int, 3> At(const RgbaImage& img, int x, int y) {
        const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
        return {p[0], p[1], p[2]};
    }
    test::TempDir dir;
};

TEST_F(PlayerPicturesTest, ScreenshotsAreDrawnOffScreenWithoutADisplay) {
    auto r = Run("env -u DISPLAY -u WAYLAND_DISPLAY",
                 "--screenshot 1:" + (dir / "one.png") + " --screenshot 3:" + (dir / "shots/three.png") +
                     " --screenshot-at-end " + (dir / "end.png"));
    EXPECT_EQ(r.status, 4) << r.output;  // the budget ends a run that starts no game
    for (const char* file : {"one.png", "shots/three.png", "end.png"}) {
        SCOPED_TRACE(file);
        const RgbaImage img = Read(file);
        ASSERT_EQ(img.width, 96);
        ASSERT_EQ(img.height, 54);
        EXPECT_EQ(At(img, 48, 27), (std::array<int, 3>{230, 180, 40})) << "the tile in the middle";
        EXPECT_EQ(At(img, 2, 2), (std::array<int, 3>{26, 77, 153})) << "the camera's background";
    }
    EXPECT_NE(r.output.find("player: screenshot " + (dir / "one.png") + " (96x54)"), std::string::npos) << r.output;
}

// A picture keyed on a log line: here the line the frame-1 picture writes; a text never logged is
// reported as a picture not taken.
TEST_F(PlayerPicturesTest, ALogLineTriggersThePictureOfTheNextFrame) {
    auto r = Run("env -u DISPLAY -u WAYLAND_DISPLAY",
                 "--screenshot 1:" + (dir / "one.png") + " --screenshot-on-log 'player: screenshot:" + (dir / "after.png") +
                     "' --screenshot-on-log 'never logged:" + (dir / "never.png") + "'");
    EXPECT_EQ(r.status, 4) << r.output;
    EXPECT_EQ(At(Read("after.png"), 48, 27), (std::array<int, 3>{230, 180, 40}));
    EXPECT_FALSE(std::filesystem::exists(dir / "never.png"));
    EXPECT_NE(r.output.find("player: 1 screenshot(s) not taken"), std::string::npos) << r.output;
    EXPECT_EQ(Run("", "--screenshot-on-log nocolon").status, 2);
}

TEST_F(PlayerPicturesTest, AWindowNeedsADisplay) {
    auto r = Run("env -u DISPLAY -u WAYLAND_DISPLAY", "--window");
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("quendra: --window: "), std::string::npos) << r.output;
}

TEST_F(PlayerPicturesTest, TheWindowShowsTheOffScreenFrame) {
    test::Xvfb x;
    if (!x.ok()) GTEST_SKIP() << "Xvfb is not available";
    auto windowed = Run("env DISPLAY=" + x.display(), "--window --screenshot 2:" + (dir / "window.png"));
    EXPECT_EQ(windowed.status, 4) << windowed.output;
    auto offscreen = Run("env -u DISPLAY", "--screenshot 2:" + (dir / "offscreen.png"));
    EXPECT_EQ(offscreen.status, 4) << offscreen.output;
    const RgbaImage a = Read("window.png"), b = Read("offscreen.png");
    ASSERT_EQ(a.width, 96);
    ASSERT_EQ(a.height, 54);
    EXPECT_EQ(a.rgba, b.rgba);
}

}  // namespace
}  // namespace quendra
