// DownLoadHelper (chunked download into a file) and DownLoadMsg (per-frame progress) against
// quendra-devserver: lengths, short and empty bodies, failures, stalls and drops.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "devserver/devserver_process.h"
#include "engine/core/log.h"
#include "support/engine_fixture.h"
#include "update/down_load_helper.h"
#include "update/down_load_msg.h"

namespace quendra {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
namespace fs = std::filesystem;

// Real downloads are made from a local server process whose routes each answer in one particular
// way, and the helper's state, counters, log and files are checked once it has settled. The helper
// works in the background, so tests poll it with a time limit before they read results. Data goes
// into a ".part" file, and the final name appears or changes only after a complete download.
// DownLoadMsg is a shared instance that must be stepped once per frame and cleared between tests.
const std::string kBody3000(3000, 'b');

// The repeating alphabet makes lost or shifted bytes visible in most cases, which a body of one
// repeated letter would show only by its length.
std::string Pattern(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + i % 26);
    return s;
}

class DownloadTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        test::WriteFile(dir / "tree/short.bin", Pattern(2500));
        server = std::make_unique<test::DevServerProcess>(json{
            {"hang_ms", 10000},
            {"trees", {{"update", dir / "tree"}}},
            {"routes",
             {{"/nolen", {{"body", kBody3000}, {"no_content_length", true}}},
              {"/empty", {{"body", ""}}},
              {"/missing", {{"status", 404}, {"body", "nope"}}},
              {"/stall", {{"body", kBody3000}, {"stall_after", 1500}}},
              {"/silent", {{"no_answer", true}}},
              {"/drop", {{"body", kBody3000}, {"truncate", 1500}}}}}});
        ASSERT_TRUE(server->ok());
        fs::create_directories(dir / "out");
    }
    void TearDown() override {
        ShellContext::Reset();
        EngineTest::TearDown();
    }
    static bool WaitSettled(const DownLoadHelper& h) {
        for (int i = 0; i < 20000 && !h.isFinish() && !h.isFailed(); ++i) std::this_thread::sleep_for(1ms);
        return h.isFinish() || h.isFailed();
    }
    test::TempDir dir;
    std::unique_ptr<test::DevServerProcess> server;
};

TEST_F(DownloadTest, HelperOutcomes) {
    struct Case {
        const char* name;
        std::string route;
        bool finish;
        // -1 when the answer declares no length, and 0 when no usable answer came, as with the
        // 404.
        std::int64_t total;
        // Counts body bytes received before the outcome: 1500 for a stall or drop, but 0 for the
        // 404 although it has a body.
        std::int64_t downloaded;
        std::string content;  // of the finished file
    };
    const Case cases[] = {
        {"short last read", "update/short.bin", true, 2500, 2500, Pattern(2500)},
        {"no declared length", "nolen", true, -1, 3000, kBody3000},
        {"empty body", "empty", true, 0, 0, ""},
        {"status other than 200", "missing", false, 0, 0, ""},
        {"stalled mid-body", "stall", false, 3000, 1500, ""},
        {"silent server", "silent", false, 0, 0, ""},
        {"dropped mid-body", "drop", false, 3000, 1500, ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // A new name for each case keeps one case's files from satisfying the checks of another.
        const std::string name = "file" + std::to_string(n++) + ".bin";
        DownLoadHelper h;
        h.stallTimeoutSeconds = 1.0;
        h.AsyDownLoad(server->base() + c.route, dir / "out", name);
        ASSERT_TRUE(WaitSettled(h));
        const std::string path = dir / ("out/" + name);
        EXPECT_EQ(h.isFinish(), c.finish);
        EXPECT_EQ(h.isFailed(), !c.finish);
        EXPECT_EQ(h.totalBytes(), c.total);
        EXPECT_EQ(h.downLoadedBytes(), c.downloaded);
        EXPECT_EQ(h.fileName(), name);
        // The temporary file must be gone either way, renamed on success or removed on failure.
        EXPECT_FALSE(fs::exists(path + ".part"));
        // The empty body counts as a success too, so it must leave a file of zero length.
        EXPECT_EQ(fs::exists(path), c.finish);
        if (c.finish) {
            EXPECT_EQ(test::ReadFile(path), c.content);
            EXPECT_TRUE(log.Contains(name + ":::: success"));
        } else {
            EXPECT_FALSE(log.ContainsPart(":::: success"));
            EXPECT_TRUE(log.ContainsPart("download failed: " + name));
        }
    }
}

TEST_F(DownloadTest, ProgressFigures) {
    DownLoadHelper idle;
    // A helper that was never started has no length, and its progress must read as 0 and not as a
    // division by zero.
    EXPECT_EQ(idle.GetProgress(), 0);
    EXPECT_EQ(idle.GetDownLoadLengthM(), 0);

    DownLoadHelper exact;
    exact.AsyDownLoad(server->base() + "update/short.bin", dir / "out", "a.bin");
    ASSERT_TRUE(WaitSettled(exact));
    EXPECT_EQ(exact.GetProgress(), 1.0f);
    // Megabytes are decimal here: 2500 / 1000000 = 0.0025.
    EXPECT_FLOAT_EQ(exact.GetFileLengthM(), 0.0025f);
    EXPECT_FLOAT_EQ(exact.GetDownLoadLengthM(), 0.0025f);

    // No declared length reads as -1: the progress is never above 0.
    DownLoadHelper unknown;
    unknown.AsyDownLoad(server->base() + "nolen", dir / "out", "b.bin");
    ASSERT_TRUE(WaitSettled(unknown));
    EXPECT_LE(unknown.GetProgress(), 0);

    DownLoadHelper refused;
    refused.AsyDownLoad(server->base() + "missing", dir / "out", "c.bin");
    ASSERT_TRUE(WaitSettled(refused));
    // The total is 0 after a refusal, so this is again the case without a length to divide by.
    EXPECT_EQ(refused.GetProgress(), 0);
}

TEST_F(DownloadTest, TrailingSeparatorNamesTheSameFile) {
    DownLoadHelper h;
    h.AsyDownLoad(server->base() + "update/short.bin", dir / "out" + "/", "s.bin");
    // A separator is added whether or not the folder already ends in one, so the stored path keeps
    // both. The file system treats the pair as one.
    EXPECT_EQ(h.savePath(), dir / "out" + "//s.bin");
    ASSERT_TRUE(WaitSettled(h));
    EXPECT_TRUE(h.isFinish());
    EXPECT_EQ(test::ReadFile(dir / "out/s.bin"), Pattern(2500));
}

TEST_F(DownloadTest, FinishedFileReplacesAnOldOneOnlyWhenComplete) {
    test::WriteFile(dir / "out/keep.bin", "old");
    DownLoadHelper failed;
    failed.stallTimeoutSeconds = 1.0;
    failed.AsyDownLoad(server->base() + "drop", dir / "out", "keep.bin");
    ASSERT_TRUE(WaitSettled(failed));
    // The dropped transfer had already received 1500 bytes, but they went to the temporary file
    // and the old content is untouched.
    EXPECT_EQ(test::ReadFile(dir / "out/keep.bin"), "old");

    DownLoadHelper good;
    good.AsyDownLoad(server->base() + "update/short.bin", dir / "out", "keep.bin");
    ASSERT_TRUE(WaitSettled(good));
    EXPECT_EQ(test::ReadFile(dir / "out/keep.bin"), Pattern(2500));
}

TEST_F(DownloadTest, MessengerReportsKnownLengthsAndEmptiesItsList) {
    struct Report {
        float progress;
        float speed;
        std::string name;
    };
    std::vector<Report> reports;
    auto& msg = DownLoadMsg::Instance();
    auto record = [&](float p, float s, const std::string& n) { reports.push_back({p, s, n}); };
    // All three share one callback, so the name passed to it is what tells the reports apart.
    auto known = msg.AddOnceDownLoad(server->base() + "update/short.bin", dir / "out", "k.bin", record);
    auto unknown = msg.AddOnceDownLoad(server->base() + "nolen", dir / "out", "u.bin", record);
    auto failed = msg.AddOnceDownLoad(server->base() + "missing", dir / "out", "f.bin", record);
    EXPECT_EQ(msg.m_State, DownLoadState::Begin);
    // Its owner's step: once per frame.
    int64_t stepped = -1;
    // The condition may be tested more than once in the same frame, so the frame count guards the
    // step. Starting from -1 lets the first call through.
    EXPECT_TRUE(test::RunFramesUntil(
        [&] {
            if (stepped != Time::frameCount()) msg.Update();
            stepped = Time::frameCount();
            return msg.m_State == DownLoadState::None;
        },
        0.02, 20s));
    EXPECT_EQ(msg.m_State, DownLoadState::None);
    // The failed download leaves the list as well, otherwise the state would never return to None.
    EXPECT_TRUE(msg.m_DownLoadList.empty());
    EXPECT_TRUE(known->isFinish() && unknown->isFinish() && failed->isFailed());

    // Fatal when empty, because back() below is undefined on an empty vector.
    ASSERT_FALSE(reports.empty());
    for (const auto& r : reports) {
        EXPECT_EQ(r.name, "k.bin");  // the others never report
        EXPECT_GT(r.progress, 0);
        EXPECT_GT(r.speed, 0);
    }
    EXPECT_EQ(reports.back().progress, 1.0f);
    // Strictly rising progress means that a frame without new data sends no report.
    for (size_t i = 1; i < reports.size(); ++i) EXPECT_GT(reports[i].progress, reports[i - 1].progress);
}

// What lies at the target or its part file decides only whether the finished file can be put in
// place: never where the bytes go, and a file that cannot be put in place is a failed download.
TEST_F(DownloadTest, CompletedBodyIsCommittedOrReportedAsAFailure) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> arrange;
        bool finish;
        const char* error;  // a part of the logged failure
    };
    const std::string victim = dir / "victim.txt";
    const Case cases[] = {
        {"a folder in the file's place",
         [](const std::string& path) { test::WriteFile(path + "/inner.txt", "in"); }, false, "cannot replace"},
        {"a stale part file from a kill", [](const std::string& path) { test::WriteFile(path + ".part", "junk"); },
         true, ""},
        {"a link planted as the part file",
         [&](const std::string& path) {
             test::WriteFile(victim, "victim");
             fs::create_symlink(victim, path + ".part");
         },
         true, ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        const std::string name = "commit" + std::to_string(n++) + ".bin";
        const std::string path = dir / ("out/" + name);
        c.arrange(path);
        DownLoadHelper h;
        h.AsyDownLoad(server->base() + "update/short.bin", dir / "out", name);
        ASSERT_TRUE(WaitSettled(h));
        EXPECT_EQ(h.isFinish(), c.finish);
        EXPECT_EQ(h.isFailed(), !c.finish);
        EXPECT_FALSE(fs::exists(fs::symlink_status(path + ".part")));
        if (c.finish) {
            EXPECT_EQ(test::ReadFile(path), Pattern(2500));
        } else {
            EXPECT_TRUE(log.ContainsPart("download failed: " + name)) << c.error;
            EXPECT_TRUE(log.ContainsPart(c.error));
            EXPECT_FALSE(log.ContainsPart(":::: success"));
            EXPECT_EQ(test::ReadFile(path + "/inner.txt"), "in");
        }
    }
    EXPECT_EQ(test::ReadFile(victim), "victim");
}

TEST_F(DownloadTest, DestroyedHelperLeavesNoPartFile) {
    {
        DownLoadHelper h;
        h.AsyDownLoad(server->base() + "stall", dir / "out", "gone.bin");
        // Waits until the server has sent all it will before stalling, so the helper is destroyed
        // in the middle of a transfer with a part file open.
        for (int i = 0; i < 5000 && h.downLoadedBytes() < 1500; ++i) std::this_thread::sleep_for(1ms);
        EXPECT_EQ(h.downLoadedBytes(), 1500);
    }
    // The abort is finished on the loader's thread.
    for (int i = 0; i < 5000 && fs::exists(dir / "out/gone.bin.part"); ++i) std::this_thread::sleep_for(1ms);
    EXPECT_FALSE(fs::exists(dir / "out/gone.bin.part"));
    // An abandoned download must not leave its incomplete data under the final name either.
    EXPECT_FALSE(fs::exists(dir / "out/gone.bin"));
}

}  // namespace
}  // namespace quendra
