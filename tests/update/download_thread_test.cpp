// The download thread (ThreadManager): jobs, the single listener slot, event texts, failures and
// a clean stop when the manager is destroyed.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <thread>

#include "devserver/devserver_process.h"
#include "engine/core/log.h"
#include "framework/controller.h"
#include "framework/facade.h"
#include "framework/manager_list.h"
#include "support/engine_fixture.h"
#include "update/thread_manager.h"

namespace quendra {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
namespace fs = std::filesystem;

// The listener hears each event from the transfer's callback, on the download thread; the
// notifications follow on the main thread, during frames.
struct Recorder {
    std::mutex mutex;
    std::vector<std::pair<std::string, std::any>> events;
    bool onMainThread = false;
    ThreadManager::Listener Listener() {
        return [this, main = std::this_thread::get_id()](const NotiData& d) {
            std::lock_guard lock(mutex);
            if (std::this_thread::get_id() == main) onMainThread = true;
            events.emplace_back(d.evName, d.evParam);
        };
    }
    std::vector<std::string> Paths(const std::string& name) {
        std::lock_guard lock(mutex);
        std::vector<std::string> out;
        for (auto& [n, v] : events)
            if (n == name && v.has_value()) out.push_back(std::any_cast<std::string>(v));
        return out;
    }
    size_t Count(const std::string& name) {
        std::lock_guard lock(mutex);
        return std::count_if(events.begin(), events.end(), [&](auto& e) { return e.first == name; });
    }
    bool WaitFor(const std::string& name, size_t n) {
        const bool seen = test::RunFramesUntil([&] { return Count(name) >= n; }, 1.0 / 60, 20s);
        std::lock_guard lock(mutex);
        EXPECT_FALSE(onMainThread) << "the listener ran on the main thread, a polling hop after the transfer";
        return seen;
    }
};

struct NoticeView : IView {
    std::mutex mutex;
    std::vector<std::string> names;
    bool offMainThread = false;
    const std::thread::id main = std::this_thread::get_id();
    void OnNotification(const Message& m) override {
        std::lock_guard lock(mutex);
        if (std::this_thread::get_id() != main) offMainThread = true;
        names.push_back(m.Name());
    }
};

class DownloadThreadTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        test::WriteFile(dir / "tree/a.txt", std::string(40000, 'a'));
        test::WriteFile(dir / "tree/b.txt", "bbbb");
        server = std::make_unique<test::DevServerProcess>(json{
            {"hang_ms", 10000},
            {"trees", {{"update", dir / "tree"}}},
            {"routes",
             {{"/nolen", {{"body", "chunked"}, {"no_content_length", true}}},
              {"/slow_a", {{"body", std::string(40000, 'a')}, {"delay_ms", 300}}},
              {"/missing", {{"status", 404}, {"body", "x"}}},
              {"/stall", {{"body", std::string(3000, 's')}, {"stall_after", 100}}},
              {"/silent", {{"no_answer", true}}},
              {"/drop", {{"body", std::string(3000, 'd')}, {"truncate", 1000}}}}}});
        ASSERT_TRUE(server->ok());
        manager = GameObject::Create("GameManager")->AddComponent<ThreadManager>();
        manager->stallTimeoutSeconds = 1.0;
        Frames(1);
        ASSERT_TRUE(manager->threadRunning());
    }
    void TearDown() override {
        Controller::Instance().RemoveView(&view);
        EngineTest::TearDown();
    }
    ThreadEvent Download(const std::string& route, const std::string& file) {
        return ThreadEvent{NotiConst::UPDATE_DOWNLOAD, {server->base() + route, dir / file}};
    }
    test::TempDir dir;
    std::unique_ptr<test::DevServerProcess> server;
    ThreadManager* manager = nullptr;
    NoticeView view;
};

TEST_F(DownloadThreadTest, BackToBackJobsReportToTheSecondListener) {
    Recorder first, second;
    // The first answer is late enough for the second job to replace the listener before any event.
    manager->AddEvent(Download("slow_a", "a.txt"), first.Listener());
    manager->AddEvent(Download("update/b.txt", "b.txt"), second.Listener());
    ASSERT_TRUE(second.WaitFor(NotiConst::UPDATE_DOWNLOAD, 2));
    EXPECT_TRUE(first.events.empty());

    // Each completion names its own file, even when the transfers overlap.
    auto done = second.Paths(NotiConst::UPDATE_DOWNLOAD);
    std::sort(done.begin(), done.end());
    EXPECT_EQ(done, (std::vector<std::string>{dir / "a.txt", dir / "b.txt"}));
    EXPECT_EQ(test::ReadFile(dir / "a.txt"), std::string(40000, 'a'));
    EXPECT_EQ(test::ReadFile(dir / "b.txt"), "bbbb");
    EXPECT_EQ(manager->currDownFile(), dir / "b.txt");

    const std::regex speed(R"(\d+\.\d\d kb/s)");
    EXPECT_GE(second.Count(NotiConst::UPDATE_PROGRESS), 2u);
    for (const auto& text : second.Paths(NotiConst::UPDATE_PROGRESS)) EXPECT_TRUE(std::regex_match(text, speed)) << text;
}

// A job queued while a transfer waits on a silent server starts at once, as the thread's own
// transfers move side by side.
TEST_F(DownloadThreadTest, AJobQueuedDuringATransferDoesNotWaitForIt) {
    manager->stallTimeoutSeconds = 30.0;
    Recorder r;
    manager->AddEvent(Download("silent", "q.txt"), r.Listener());
    ASSERT_TRUE(server->WaitForRequests(1));
    manager->AddEvent(Download("update/b.txt", "b.txt"), r.Listener());
    ASSERT_TRUE(r.WaitFor(NotiConst::UPDATE_DOWNLOAD, 1));
    EXPECT_EQ(r.Paths(NotiConst::UPDATE_DOWNLOAD), std::vector<std::string>{dir / "b.txt"});
    EXPECT_EQ(r.Count(ThreadManager::kUpdateDownloadFailed), 0u) << "the silent transfer is still waiting";
}

TEST_F(DownloadThreadTest, EventsAlsoGoOutAsNotifications) {
    Controller::Instance().RegisterViewCommand(&view, {NotiConst::UPDATE_DOWNLOAD, NotiConst::UPDATE_PROGRESS});
    Recorder r;
    manager->AddEvent(Download("update/b.txt", "b.txt"), r.Listener());
    ASSERT_TRUE(r.WaitFor(NotiConst::UPDATE_DOWNLOAD, 1));
    ASSERT_TRUE(test::RunFramesUntil([&] {
        std::lock_guard lock(view.mutex);
        return view.names.size() >= 2;
    }));
    // Each notification follows its listener call, in the order the events happened, on the main thread.
    std::lock_guard lock(view.mutex);
    EXPECT_EQ(view.names, (std::vector<std::string>{NotiConst::UPDATE_PROGRESS, NotiConst::UPDATE_DOWNLOAD}));
    EXPECT_FALSE(view.offMainThread);
}

TEST_F(DownloadThreadTest, ExtractAndUnknownJobs) {
    LogCapture log;
    Recorder r;
    manager->AddEvent(ThreadEvent{"Nonsense", {}}, r.Listener());
    // An extract job reports its completion under the download event's name, and its two
    // parameters give the 2 in the log line.
    manager->AddEvent(ThreadEvent{NotiConst::UPDATE_EXTRACT, {std::string("a"), std::string("b")}}, r.Listener());
    ASSERT_TRUE(r.WaitFor(NotiConst::UPDATE_DOWNLOAD, 1));
    EXPECT_TRUE(log.Contains("Thread evParams: >>2"));
    std::lock_guard lock(r.mutex);
    ASSERT_EQ(r.events.size(), 1u);  // the unknown job was dropped
    EXPECT_FALSE(r.events[0].second.has_value());  // null value
}

TEST_F(DownloadThreadTest, BadJobIsLoggedAndTheThreadGoesOn) {
    LogCapture log;
    Recorder r;
    // An int where the address should be text. The good job behind it can complete only if the
    // thread outlived the error, and by then the log line has been written.
    manager->AddEvent(ThreadEvent{NotiConst::UPDATE_DOWNLOAD, {42}}, r.Listener());
    manager->AddEvent(Download("update/b.txt", "b.txt"), r.Listener());
    ASSERT_TRUE(r.WaitFor(NotiConst::UPDATE_DOWNLOAD, 1));
    EXPECT_TRUE(log.Contains("Thread event UpdateDownload: parameter 0 is not text"));
}

TEST_F(DownloadThreadTest, FailuresEndInAFailureEventWithThePath) {
    struct Case {
        const char* name;
        std::string route;
        std::string file;
        bool finishes;
    };
    const Case cases[] = {
        {"no declared length completes", "nolen", "n.txt", true},
        {"status other than 200", "missing", "m.txt", false},
        {"stalled mid-body", "stall", "s.txt", false},
        {"silent server", "silent", "q.txt", false},
        {"dropped mid-body", "drop", "d.txt", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder r;
        manager->AddEvent(Download(c.route, c.file), r.Listener());
        const char* expected = c.finishes ? NotiConst::UPDATE_DOWNLOAD : ThreadManager::kUpdateDownloadFailed;
        // Each row waits for its closing event before the next job replaces the listener, so the
        // rows do not mix.
        ASSERT_TRUE(r.WaitFor(expected, 1));
        EXPECT_EQ(r.Paths(expected), std::vector<std::string>{dir / c.file});
        EXPECT_EQ(r.Count(c.finishes ? ThreadManager::kUpdateDownloadFailed : NotiConst::UPDATE_DOWNLOAD), 0u);
        EXPECT_EQ(fs::exists(dir / c.file), c.finishes);
        EXPECT_FALSE(fs::exists(dir / (c.file + ".part")));
    }
}

TEST_F(DownloadThreadTest, DestroyStopsTheThreadAndDropsItsJobs) {
    Recorder r;
    manager->AddEvent(Download("silent", "late.txt"), r.Listener());
    // Makes sure a transfer is really in flight when the manager is destroyed; otherwise the test
    // could pass with nothing started.
    ASSERT_TRUE(server->WaitForRequests(1));
    manager->AddEvent(Download("silent", "queued.txt"), r.Listener());
    // Turns false once the object is gone. The raw manager pointer must not be used after the
    // frame below.
    Ref<ThreadManager> ref(manager);
    World::Get().Destroy(manager->gameObject());
    Frames(1);
    EXPECT_FALSE(ref);
    // The aborted transfers have ended (and cleaned up) once no work is in flight.
    ASSERT_TRUE(test::WaitForIdleWorkers());
    // Read without the lock because the workers are idle. Stopping is silent: not even a failure
    // event is delivered.
    EXPECT_TRUE(r.events.empty());
    EXPECT_FALSE(fs::exists(dir / "late.txt.part"));
    EXPECT_FALSE(fs::exists(dir / "queued.txt.part"));
}

TEST_F(DownloadThreadTest, ANotificationNotYetSentWhenTheManagerGoesIsDropped) {
    Controller::Instance().RegisterViewCommand(&view, {NotiConst::UPDATE_DOWNLOAD, NotiConst::UPDATE_PROGRESS});
    Recorder r;
    manager->AddEvent(Download("update/b.txt", "b.txt"), r.Listener());
    // No frames: the listener hears the completion once the file is in; the notification waits
    // for the main thread.
    const auto limit = std::chrono::steady_clock::now() + 10s;
    while (r.Count(NotiConst::UPDATE_DOWNLOAD) == 0 && std::chrono::steady_clock::now() < limit)
        (void)HandOff::WaitForResults(std::chrono::steady_clock::now() + 50ms);
    ASSERT_EQ(r.Paths(NotiConst::UPDATE_DOWNLOAD), std::vector<std::string>{dir / "b.txt"});
    EXPECT_EQ(test::ReadFile(dir / "b.txt"), "bbbb") << "the completion is heard only once the file is in place";
    World::Get().Destroy(manager->gameObject());
    Frames(1);
    // Its count ended with the manager, and no notification went out.
    ASSERT_TRUE(test::WaitForIdleWorkers());
    Frames(1);
    std::lock_guard lock(view.mutex);
    EXPECT_TRUE(view.names.empty());
}

TEST(DownloadThreadSetup, ProvidesTheStartUpSlot) {
    OpenUpdateDownloads();
    EXPECT_TRUE(ManagerList::Provided("ThreadManager"));
}

}  // namespace
}  // namespace quendra
