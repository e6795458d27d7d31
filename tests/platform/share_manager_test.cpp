// Sharing a screenshot: the routine's steps frame by frame, the JPEG of the interface camera alone
// at screen size, the share handed to the SDK, and the SDK's answer reaching the scripts.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/render/jpeg_codec.h"
#include "framework/shell_context.h"
#include "platform/share_manager.h"
#include "platform/share_sdk_desktop.h"
#include "render/render_fixture.h"
#include "support/run_command.h"

namespace quendra::test {
namespace {

class ShareManagerTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        ShellContext::Reset();
        DeviceProfile p;
        p.persistentDataPath = data.str();
        Application::SetProfile(p);
        Screen::SetResolution(kWidth, kHeight);
        auto sdk = std::make_unique<DesktopShareSDK>();
        desktop = sdk.get();
        ShareSDK::Set(std::move(sdk));
        MakeInterface({0, 0, 0, 1});
        auto white = std::make_shared<Texture2D>("white", 2, 2);
        for (int i = 0; i < 4; ++i) white->SetPixel(i % 2, i / 2, Color::white());
        TextureLibrary::Register("white", white);
        square = MakeWidget<UITexture>("Square", MakePanel("Panel", 0)->transform(), {}, 100, 60, 0);
        square->mainTexture = "white";
        square->color = {0, 0.8f, 0, 1};
    }
    void TearDown() override {
        ShareSDK::Set(nullptr);
        ShellContext::Reset();
        Application::SetProfile({});
        RenderTest::TearDown();
    }
    std::string Picture() const { return (std::filesystem::path(data.str()) / "Sunmeadow2.jpg").string(); }
    Color CentreOfJpeg() {
        auto img = DecodeJpeg(ReadFile(Picture()));
        EXPECT_TRUE(img);
        if (!img) return {};
        EXPECT_EQ(img->width, kWidth);
        EXPECT_EQ(img->height, kHeight);
        return Pixel(*img, kWidth / 2, kHeight / 2);
    }
    bool Done(const LogCapture& log, size_t shares) { return log.Count("分享后的回调") >= shares; }

    TempDir data;
    DesktopShareSDK* desktop = nullptr;
    UITexture* square = nullptr;
};

TEST_F(ShareManagerTest, OneStepPerFrameThenTheSDKGetsTheInterfacePicture) {
    // A second camera paints the screen red over the interface; the share shows only the interface.
    auto* world = GameObject::Create("World")->AddComponent<Camera>();
    world->depth = 10;
    world->cullingMask = 0;
    world->backgroundColor = {1, 0, 0, 1};
    ShareManager* share = ShareManager::Instance();
    Frames(1);
    EXPECT_EQ(share->gameObject()->name(), "ShareObj");
    EXPECT_EQ(share->picPath, Picture());

    LogCapture log;
    share->ShareWXFriends({});
    const int64_t start = Time::frameCount();
    ASSERT_TRUE(FramesUntil([&] { return Done(log, 1); }));
    std::vector<std::string> lines;
    for (const auto& t : log.Texts())
        if (t == "wx....1" || t.rfind("新分享截图：", 0) == 0 || t == "开始分享？" || t == "分享后的回调") lines.push_back(t);
    EXPECT_EQ(lines, (std::vector<std::string>{"wx....1", "新分享截图：" + Picture(), "开始分享？", "分享后的回调"}));
    EXPECT_EQ(Time::frameCount() - start, 5) << "five steps, each at the end of its own frame";
    EXPECT_TRUE(Near(CentreOfJpeg(), {0, 0.8f, 0, 1}, 0.06f));
    ASSERT_EQ(desktop->shares().size(), 1u);
    const RecordedShare& s = desktop->shares()[0];
    EXPECT_EQ(s.platform, SharePlatform::WeChat);
    EXPECT_EQ(s.content.title, "Title");
    EXPECT_EQ(s.content.imagePath, Picture());
    EXPECT_EQ(s.content.contentType, 2);
    EXPECT_FALSE(ShareManager::Instance()->m_camera->targetTexture) << "the camera draws the screen again";
}

TEST_F(ShareManagerTest, TwoSharesInARowOverwriteOneFile) {
    LogCapture log;
    ShareManager::Instance()->ShareWXMoments({});
    ASSERT_TRUE(FramesUntil([&] { return Done(log, 1); }));
    EXPECT_TRUE(Near(CentreOfJpeg(), {0, 0.8f, 0, 1}, 0.06f));
    square->color = {0, 0, 0.9f, 1};
    ShareManager::Instance()->ShareSinaWeibo({});
    ASSERT_TRUE(FramesUntil([&] { return Done(log, 2); }));
    EXPECT_TRUE(Near(CentreOfJpeg(), {0, 0, 0.9f, 1}, 0.06f));
    size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(data.str())) files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 1u);
    ASSERT_EQ(desktop->shares().size(), 2u);
    EXPECT_EQ(desktop->shares()[0].platform, SharePlatform::WeChatMoments);
    EXPECT_EQ(desktop->shares()[1].platform, SharePlatform::SinaWeibo);
    EXPECT_TRUE(log.Contains("wx....2"));
    EXPECT_TRUE(log.Contains("sina....1"));
}

// The desktop SDK answers with the host profile's state; the scripts hear it through SDKInterface.
TEST(ShareScriptTest, TheSDKsAnswerReachesTheScripts) {
    struct Case {
        const char* state;
        const char* heard;
    };
    const Case cases[] = {{"\"success\"", "OnShareSuccess"}, {"\"failure\"", "OnShareFailed"},
                          {"\"cancel\"", "OnShareCancle"},   {"2", "OnShareFailed"},
                          {"7", "nothing"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        TempDir dir;
        WriteFile(dir / "host.json", std::string(R"({"ShareSDK": {"state": )") + c.state + "}}");
        WriteFile(dir / "share.lua", R"(
            local heard = "nothing"
            SDKInterface = {}
            for _, name in ipairs({"OnShareSuccess", "OnShareFailed", "OnShareCancle"}) do
                SDKInterface[name] = function() heard = name end
            end
            local root = Engine.GameObject.New("UI Root")
            root:AddComponent("UIRoot")
            local camera = Engine.GameObject.New("Camera")
            camera.tag = "GuiCamera"
            camera.transform:SetParent(root.transform, false)
            camera:AddComponent("UICamera")
            camera:AddComponent("Camera")
            local called = false
            Quendra.ShareManager.Instance:ShareWXFriends(function() called = true end)
            coroutine.step(8)
            print("called", called, "heard", heard)
        )");
        auto r = RunCommand(std::string(QUENDRA_BIN_DIR) + "/quendra script " + (dir / "share.lua") + " --host " +
                                (dir / "host.json") + " --data " + (dir / "d"),
                            {}, true);
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_NE(r.output.find(std::string("called\ttrue\theard\t") + c.heard), std::string::npos) << r.output;
    }
}

}  // namespace
}  // namespace quendra::test
