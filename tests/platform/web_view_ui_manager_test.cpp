// The scripts' web view manager over the desktop web view: shown only once loaded, the margins
// kept through rotation, back/forward/reload with their log lines, closing and destruction.
#include <gtest/gtest.h>

#include "devserver/devserver_process.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "platform/platform_components.h"
#include "platform/web_view_ui_manager.h"
#include "support/engine_fixture.h"

namespace quendra::test {
namespace {

using WebView::WebViewUIManager;

// Puts a manager on an object of its own, with two small pages in a temporary folder. The tests
// call Init, wait with LoadEnds and then read the state of the view the manager holds.
class WebViewUIManagerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterPlatformComponents();
        // The expected frames are computed from this size, so it is fixed before a view exists.
        Screen::SetResolution(1920, 1080);
        Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
        WriteFile(dir / "a.html", "page a");
        WriteFile(dir / "b.html", "page b");
        go = GameObject::Create("web");
        mgr = go->AddComponent<WebViewUIManager>();
    }
    // The slash binds tighter than the plus, so the path is joined first and the scheme is put in
    // front of the result.
    std::string Url(const std::string& page) { return "file://" + dir / (page + ".html"); }
    // Null before the first Init and again after the view has closed, so callers check it where
    // that can happen.
    WebViewComponent* View() { return mgr->_webView.Get(); }
    // Waits for loading to stop, whether it succeeded or failed, then runs one more frame so that
    // what follows the load has happened. The comma expression makes the result true; if the wait
    // runs out, the extra frame is skipped and the result is false.
    bool LoadEnds() {
        return FramesUntil([&] { return View() && !View()->loading(); }) && (Frames(1), true);
    }
    TempDir dir;
    GameObject* go = nullptr;
    WebViewUIManager* mgr = nullptr;
};

TEST_F(WebViewUIManagerTest, APageShowsOnlyOnceLoadedInsideTheMargins) {
    mgr->Init(Url("a"), 10, 20, 30, 40);
    WebViewComponent* view = View();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(go->GetComponent<WebViewComponent>(), view);
    EXPECT_EQ(view->backgroundColor, Color(1, 1, 1, 0));
    EXPECT_FALSE(view->toolbarShown);
    // With both switches off the view neither loads nor shows by itself, so its later appearance
    // is the manager's doing.
    EXPECT_FALSE(view->loadOnStart);
    EXPECT_FALSE(view->showOnLoadComplete);
    EXPECT_TRUE(view->loading());
    EXPECT_FALSE(view->visible());
    ASSERT_TRUE(LoadEnds());
    EXPECT_TRUE(view->visible());
    EXPECT_EQ(view->lastTransition(), (WebViewComponent::Transition{false, WebViewComponent::Edge::None, 0.4f}));
    EXPECT_EQ(view->pageText(), "page a");
    // x is the second margin and y the first. The width loses the second and fourth, 1920 - (20 +
    // 40) = 1860, and the height the first and third, 1080 - (10 + 30) = 1040.
    EXPECT_EQ(view->frame(), (Rect{20, 10, 1920 - 60, 1080 - 40}));
    // Rotating keeps the same margins.
    Screen::SetOrientation(ScreenOrientation::Portrait);
    Screen::SetResolution(1080, 1920);
    // The new frame is read after a frame has run: 1080 - 60 = 1020 wide and 1920 - 40 = 1880
    // high.
    Frames(1);
    EXPECT_EQ(view->insets(), (WebViewComponent::Insets{10, 20, 30, 40}));
    EXPECT_EQ(view->frame(), (Rect{20, 10, 1080 - 60, 1920 - 40}));
}

TEST_F(WebViewUIManagerTest, APageThatFailsIsNeverShownAndItsReasonKept) {
    LogCapture log;
    mgr->Init(Url("missing"), 0, 0, 0, 0);
    // True for a failed load as well, so visibility has to be checked separately.
    ASSERT_TRUE(LoadEnds());
    // Further frames give a late show the chance to appear before it is ruled out.
    Frames(3);
    EXPECT_FALSE(View()->visible());
    EXPECT_FALSE(mgr->_errorMessage.empty());
    EXPECT_TRUE(log.Contains("Something wrong in webview loading: " + mgr->_errorMessage));
    // The next Init clears the reason, reuses the view and does not subscribe twice.
    WebViewComponent* first = View();
    mgr->Init(Url("a"), 1, 2, 3, 4);
    EXPECT_TRUE(mgr->_errorMessage.empty());
    EXPECT_EQ(View(), first);
    // The view is reused, so a handler added by each Init would make these sizes 2 and run the
    // manager's reaction twice.
    EXPECT_EQ(first->onLoadComplete.size(), 1u);
    EXPECT_EQ(first->onShouldClose.size(), 1u);
    EXPECT_EQ(first->onInsetsForOrientation.size(), 1u);
    ASSERT_TRUE(LoadEnds());
    EXPECT_TRUE(View()->visible());
    EXPECT_EQ(View()->insets(), (WebViewComponent::Insets{1, 2, 3, 4}));
}

TEST_F(WebViewUIManagerTest, PagesOverHttp) {
    // One route answers with a body, the other with status 404 only.
    DevServerProcess server(nlohmann::json{
        {"routes", {{"/news", {{"body", "<p>news</p>"}}}, {"/gone", {{"status", 404}}}}}});
    ASSERT_TRUE(server.ok());
    mgr->Init(server.base() + "gone", 0, 0, 0, 0);
    ASSERT_TRUE(LoadEnds());
    EXPECT_FALSE(View()->visible());
    EXPECT_NE(mgr->_errorMessage.find("404"), std::string::npos) << mgr->_errorMessage;
    mgr->Init(server.base() + "news", 0, 0, 0, 0);
    ASSERT_TRUE(LoadEnds());
    EXPECT_TRUE(View()->visible());
    EXPECT_EQ(View()->pageText(), "<p>news</p>");
    EXPECT_FALSE(mgr->CanGoBack()) << "the failed page is not in the history";
}

TEST_F(WebViewUIManagerTest, BackForwardAndReloadWithTheirLogLines) {
    LogCapture log;
    // Without a view nothing happens and nothing is logged.
    mgr->GoBack();
    mgr->GoForward();
    mgr->ReLoad();
    EXPECT_FALSE(mgr->CanGoBack());
    EXPECT_FALSE(mgr->CanGoForward());
    EXPECT_TRUE(log.Texts().empty());

    mgr->Init(Url("a"), 0, 0, 0, 0);
    ASSERT_TRUE(LoadEnds());
    // No history: nothing loads, but the line is still logged.
    mgr->GoBack();
    // Counts run over the whole capture, so the second GoBack below is expected to bring this one
    // to 2.
    EXPECT_EQ(log.Count("向后"), 1u);
    EXPECT_FALSE(View()->loading());
    EXPECT_EQ(View()->currentUrl(), Url("a"));

    // Loads into the same view, which makes the history a, then b, with b current.
    mgr->Init(Url("b"), 0, 0, 0, 0);
    ASSERT_TRUE(LoadEnds());
    EXPECT_TRUE(mgr->CanGoBack());
    mgr->GoBack();
    EXPECT_EQ(log.Count("向后"), 2u);
    // GoBack starts a load, so the address is compared only after it has ended.
    ASSERT_TRUE(LoadEnds());
    EXPECT_EQ(View()->currentUrl(), Url("a"));
    EXPECT_TRUE(mgr->CanGoForward());
    mgr->GoForward();
    EXPECT_EQ(log.Count("向前"), 1u);
    ASSERT_TRUE(LoadEnds());
    EXPECT_EQ(View()->currentUrl(), Url("b"));

    // The file changes after it was loaded, so the new text can only come from reading it again.
    WriteFile(dir / "b.html", "page b, later");
    mgr->ReLoad();
    EXPECT_EQ(log.Count("刷新"), 1u);
    ASSERT_TRUE(LoadEnds());
    EXPECT_EQ(View()->pageText(), "page b, later");
}

TEST_F(WebViewUIManagerTest, ClosingTheViewDropsItAndTheNextInitMakesANewOne) {
    mgr->Init(Url("a"), 0, 0, 0, 0);
    ASSERT_TRUE(LoadEnds());
    WebViewComponent* first = View();
    EXPECT_TRUE(first->RequestClose());
    // The manager lets go of the view at once, but the component leaves the object only with the
    // next frame. `first` must not be used after that.
    EXPECT_EQ(View(), nullptr);
    EXPECT_FALSE(mgr->CanGoBack());
    Frames(1);
    EXPECT_EQ(go->GetComponent<WebViewComponent>(), nullptr);
    mgr->Init(Url("b"), 0, 0, 0, 0);
    ASSERT_NE(View(), nullptr);
    ASSERT_TRUE(LoadEnds());
    EXPECT_TRUE(View()->visible());
}

TEST_F(WebViewUIManagerTest, DestroyingTheManagerHidesAndDestroysTheView) {
    mgr->Init(Url("a"), 0, 0, 0, 0);
    ASSERT_TRUE(LoadEnds());
    // A Ref reads as null once its object is destroyed, where a raw pointer would dangle.
    Ref<WebViewComponent> view = View();
    World::Get().Destroy(mgr);
    Frames(1);
    ASSERT_EQ(view.Get(), nullptr);
    EXPECT_EQ(go->GetComponent<WebViewComponent>(), nullptr);
}

TEST_F(WebViewUIManagerTest, AViewPlacedByContentStillShowsItsPage) {
    GameObject* other = GameObject::Create("placed");
    auto* placed = other->AddComponent<WebViewComponent>();
    // Keeps the placed view from loading by itself, so Init is what starts the load.
    placed->loadOnStart = false;
    auto* m = other->AddComponent<WebViewUIManager>();
    m->Init(Url("a"), 0, 0, 0, 0);
    EXPECT_EQ(m->_webView.Get(), placed);
    // Waits on the placed view directly, because LoadEnds looks at the fixture's own manager.
    EXPECT_TRUE(FramesUntil([&] { return placed->visible(); }));
}

}  // namespace
}  // namespace quendra::test
