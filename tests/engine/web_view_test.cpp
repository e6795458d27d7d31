// The desktop web view: real page loads through the web loader, a browser's history, reload,
// and the rectangle laid over the screen.
#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/web/web_view_component.h"
#include "engine/web/web_view_platform_desktop.h"
#include "support/engine_fixture.h"

namespace quendra::test {
namespace {

// Tests page loading at two levels: DesktopWebViewPlatform directly for history, reload and
// stopping, and WebViewComponent on a game object for its rectangle, events and closing. Loads are
// asynchronous: Load starts one, frames run, and TakeFinished hands over the result, so a test
// calls Wait before it checks where a navigation ended. The pages are small files in a temporary
// directory, reached through file URLs. The screen starts at 1920 by 1080 in landscape, which the
// rectangle test counts on.
class WebViewTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetResolution(1920, 1080);
        Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
        for (const char* page : {"a", "b", "c"}) WriteFile(dir / (std::string(page) + ".html"), std::string("page ") + page);
    }
    // The slash binds tighter than the plus, so the file path is joined first and the scheme then
    // goes in front of it.
    std::string Url(const std::string& page) { return "file://" + dir / (page + ".html"); }
    // Polls like a frame would until the navigation ends.
    WebViewPlatform::Finished Wait(DesktopWebViewPlatform& p) {
        std::optional<WebViewPlatform::Finished> f;
        // TakeFinished gives a result once, so the lambda keeps it in f as it polls. If the frames
        // run out, the expectation fails and the caller gets a default Finished.
        EXPECT_TRUE(FramesUntil([&] { return (f = p.TakeFinished()).has_value(); }));
        return f.value_or(WebViewPlatform::Finished{});
    }
    TempDir dir;
};

TEST_F(WebViewTest, HistoryMovesLikeABrowsers) {
    DesktopWebViewPlatform p;
    EXPECT_FALSE(p.CanGoBack());
    p.GoBack();  // nothing to go back to: no navigation starts
    EXPECT_FALSE(p.loading());
    for (const char* page : {"a", "b", "c"}) {
        p.Load(Url(page));
        EXPECT_TRUE(p.loading());
        EXPECT_TRUE(Wait(p).success);
    }
    EXPECT_EQ(p.pageText(), "page c");
    EXPECT_TRUE(p.CanGoBack());
    EXPECT_FALSE(p.CanGoForward());
    p.GoBack();
    EXPECT_EQ(p.currentUrl(), Url("c")) << "the history moves once the page has loaded";
    EXPECT_TRUE(Wait(p).success);
    // The history is a, b, c: the first step back went from c to b, and this one goes on to a,
    // where nothing lies behind.
    p.GoBack();
    EXPECT_TRUE(Wait(p).success);
    EXPECT_EQ(p.currentUrl(), Url("a"));
    EXPECT_EQ(p.pageText(), "page a");
    EXPECT_FALSE(p.CanGoBack());
    EXPECT_TRUE(p.CanGoForward());
    p.GoForward();
    EXPECT_TRUE(Wait(p).success);
    EXPECT_EQ(p.currentUrl(), Url("b"));
    // A new address drops the pages ahead.
    p.Load(Url("a"));
    EXPECT_TRUE(Wait(p).success);
    // The load started from b, the second of three entries, so c is dropped and a is appended,
    // although a is already in the list.
    EXPECT_EQ(p.history(), (std::vector<std::string>{Url("a"), Url("b"), Url("a")}));
    EXPECT_FALSE(p.CanGoForward());
}

TEST_F(WebViewTest, FailedLoadsLeaveTheHistoryAndReloadTriesThemAgain) {
    DesktopWebViewPlatform p;
    p.Load(Url("a"));
    ASSERT_TRUE(Wait(p).success);
    p.Load(Url("missing"));
    auto failed = Wait(p);
    EXPECT_FALSE(failed.success);
    EXPECT_FALSE(failed.error.empty());
    EXPECT_EQ(failed.url, Url("missing"));
    EXPECT_EQ(p.currentUrl(), Url("a"));
    // The failed address made no entry, so a is still the only page.
    EXPECT_FALSE(p.CanGoBack());
    // The page appears meanwhile: reloading after the failure asks for it again.
    WriteFile(dir / "missing.html", "found");
    p.Reload();
    EXPECT_TRUE(Wait(p).success);
    EXPECT_EQ(p.currentUrl(), Url("missing"));
    EXPECT_TRUE(p.CanGoBack());
    // Reloading a loaded page fetches it anew.
    WriteFile(dir / "missing.html", "changed");
    p.Reload();
    EXPECT_TRUE(Wait(p).success);
    EXPECT_EQ(p.pageText(), "changed");
    // The entries are a and missing: the first reload added the page that had failed before, the
    // second kept its entry and only replaced the text.
    EXPECT_EQ(p.history().size(), 2u);
}

TEST_F(WebViewTest, AStoppedOrReplacedNavigationIsNeverReported) {
    DesktopWebViewPlatform p;
    p.Load(Url("a"));
    p.Load(Url("b"));
    EXPECT_EQ(Wait(p).url, Url("b"));
    // Once the workers are idle, a late result of the replaced load would have had its chance to
    // turn up.
    ASSERT_TRUE(WaitForIdleWorkers());
    EXPECT_FALSE(p.TakeFinished());
    p.Load(Url("c"));
    p.Stop();
    ASSERT_TRUE(WaitForIdleWorkers());
    Frames(2);
    EXPECT_FALSE(p.TakeFinished());
    EXPECT_FALSE(p.loading());
    EXPECT_EQ(p.currentUrl(), Url("b"));
}

TEST_F(WebViewTest, TheViewIsARectangleInsetFromTheScreenEdges) {
    auto* view = GameObject::Create("web")->AddComponent<WebViewComponent>();
    // Leaves the explicit Load below as the only one, so exactly one result is expected in loads.
    view->loadOnStart = false;
    int asked = 0;
    view->onInsetsForOrientation.Add([&](WebViewComponent&, ScreenOrientation o) {
        ++asked;
        return WebViewComponent::Insets{10, 20, 30, 40};
    });
    std::vector<bool> loads;
    view->onLoadComplete.Add([&](WebViewComponent&, bool ok, const std::string&) { loads.push_back(ok); });
    view->url = Url("a");
    view->Load();
    EXPECT_TRUE(FramesUntil([&] { return !loads.empty(); }));
    EXPECT_EQ(loads, std::vector<bool>{true});
    EXPECT_TRUE(view->visible()) << "shown on load by default";
    // The insets are top 10, left 20, bottom 30, right 40, which gives x 20, y 10, width 1860 and
    // height 1040.
    EXPECT_EQ(view->frame(), (Rect{20, 10, 1920 - 20 - 40, 1080 - 10 - 30}));
    // Turning the device asks again; the answer here is the same margins.
    const int before = asked;
    Screen::SetOrientation(ScreenOrientation::Portrait);
    Screen::SetResolution(1080, 1920);
    Frames(1);
    // Orientation and resolution both changed before the frame, yet the handler is asked only once
    // more.
    EXPECT_EQ(asked, before + 1);
    EXPECT_EQ(view->frame(), (Rect{20, 10, 1080 - 20 - 40, 1920 - 10 - 30}));
    // Margins wider than the screen leave an empty rectangle, not a negative one.
    view->onInsetsForOrientation.Add([](WebViewComponent&, ScreenOrientation) {
        // The earlier handler is still attached, so the answer of the one added last is used. The
        // screen is now 1080 by 1920, and 1080 - 2000 and 1920 - 2000 are both held at 0.
        return WebViewComponent::Insets{2000, 2000, 0, 0};
    });
    view->Show(true, WebViewComponent::Edge::Top, 0.25f);
    EXPECT_EQ(view->frame(), (Rect{2000, 2000, 0, 0}));
    EXPECT_EQ(view->lastTransition(), (WebViewComponent::Transition{true, WebViewComponent::Edge::Top, 0.25f}));
}

TEST_F(WebViewTest, ClosingAsksTheHandlersAndDestroysTheView) {
    GameObject* go = GameObject::Create("web");
    auto* view = go->AddComponent<WebViewComponent>();
    EXPECT_FALSE(view->RequestClose()) << "no handler allows it";
    bool allow = false;
    int id = view->onShouldClose.Add([&](WebViewComponent&) { return allow; });
    EXPECT_FALSE(view->RequestClose());
    allow = true;
    view->onShouldClose.Remove(id);
    view->onShouldClose.Add([&](WebViewComponent&) { return false; });
    view->onShouldClose.Add([&](WebViewComponent&) { return true; });
    Ref<WebViewComponent> ref(view);
    // One handler refuses and the one added after it allows, and the view closes. The handler that
    // reads allow has been removed and has no say.
    EXPECT_TRUE(view->RequestClose());
    Frames(1);
    EXPECT_EQ(ref.Get(), nullptr);
    // Only the component is gone; its game object lives on and can still be queried.
    EXPECT_EQ(go->GetComponent<WebViewComponent>(), nullptr);
}

}  // namespace
}  // namespace quendra::test
