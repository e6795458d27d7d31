// UnZipManager and UpZipClass: three archives in flight, combined progress, target folders by
// name, archives deleted when unpacked, and one end call — finish or failure — per run.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <set>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "framework/shell_context.h"
#include "support/engine_fixture.h"
#include "tests/update/zip_test_archives.h"
#include "update/archive_password.h"
#include "update/un_zip_manager.h"

namespace quendra {
namespace {
namespace fs = std::filesystem;
using test::MakeArchive;
using test::WaitFor;

// What a run reports, written from pool threads.
struct Observer {
    // Guards all the fields below: pool threads write them while the test thread polls through
    // ended() and seen().
    std::mutex mutex;
    // In order of arrival, so the last element is the latest combined progress.
    std::vector<double> progress;
    int finished = 0;
    // Calls are counted rather than flagged, so that a second end call would show up.
    int failedCalls = 0;
    std::vector<std::string> failed;

    // The returned function keeps a pointer to this observer, which therefore has to outlive the
    // run. The same holds for the two below.
    UpZipClass::ProgressAction onProgress() {
        return [this](double p) {
            std::lock_guard g(mutex);
            progress.push_back(p);
        };
    }
    UpZipClass::FinishAction onFinish() {
        return [this] {
            std::lock_guard g(mutex);
            ++finished;
        };
    }
    UpZipClass::FailAction onFail() {
        return [this](const std::vector<std::string>& names) {
            std::lock_guard g(mutex);
            ++failedCalls;
            failed = names;
        };
    }
    // True after either kind of end, so a test waiting for one outcome does not hang when the
    // other arrives.
    bool ended() {
        std::lock_guard g(mutex);
        return finished + failedCalls > 0;
    }
    // Returns a copy made under the lock, which the caller can inspect while reports keep coming
    // in.
    std::vector<double> seen() {
        std::lock_guard g(mutex);
        return progress;
    }
};

// Stand-in unpacker: every archive blocks until the test releases it.
struct Gate {
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<int> started;
    // Indexes stay in the set, so an item released before it starts passes straight through.
    std::set<int> released;
    // Items listed here still wait for their release and then report failure.
    std::set<int> failing;
    int inFlight = 0;
    // The highest inFlight ever reached, which shows whether the limit on parallel archives held.
    int maxInFlight = 0;
    // A negative value means no report; otherwise each item reports this fraction once before it
    // blocks.
    double reportBeforeWaiting = -1;

    // Whatever a test left blocked is let go, and the pool drained, before the observer goes.
    ~Gate() {
        {
            std::lock_guard g(mutex);
            for (int i = 0; i < 64; ++i) released.insert(i);
            cv.notify_all();
        }
        // Called outside the block above: woken unpackers need the mutex to leave their wait, and
        // draining the pool while holding it would never end.
        UnZipManager::Shutdown();
    }

    PackerZipCallBack::Unpacker unpacker() {
        // Runs on a pool thread in place of real unpacking, so the archive names in these tests
        // need no files behind them.
        return [this](const PackerZipCallBack& item) {
            std::unique_lock lock(mutex);
            started.push_back(item.index);
            maxInFlight = std::max(maxInFlight, ++inFlight);
            if (reportBeforeWaiting >= 0) {
                // The report runs into the run's own code and the observer, so the gate's lock is
                // dropped meanwhile; other items and the test would otherwise wait on it.
                lock.unlock();
                item.callBack(reportBeforeWaiting, item.index);
                lock.lock();
            }
            cv.notify_all();
            // The condition is checked before sleeping and after each wake-up, so an early release
            // is not lost and another item's release does not let this one go.
            cv.wait(lock, [&] { return released.count(item.index) > 0; });
            --inFlight;
            return failing.count(item.index) == 0;
        };
    }
    void Release(int index) {
        std::lock_guard g(mutex);
        released.insert(index);
        cv.notify_all();
    }
    std::vector<int> Started() {
        std::lock_guard g(mutex);
        return started;
    }
    bool WaitStarted(size_t n) {
        // Counts the starts so far, finished items included, so n grows through a test: 3, then 4,
        // then 5.
        return WaitFor([&] { return Started().size() >= n; });
    }
};

// Pool threads may begin in any order, so the first batch is compared sorted.
std::vector<int> Sorted(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v;
}

class UnZipTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        DeviceProfile device;
        device.platform = RuntimePlatform::Android;
        device.persistentDataPath = dir.str();
        Application::SetProfile(device);
        ShellContext::Reset();
        // Read after the profile is set, because the data folder is derived from the device's
        // persistent path, here a temporary folder.
        root = UnZipManager::UtilPath();
        fs::create_directories(root);
    }
    void TearDown() override {
        ShellContext::Reset();
        Application::Reset();
        EngineTest::TearDown();
    }
    std::shared_ptr<UpZipClass> Run(std::vector<std::string> names, Observer& o, Gate& gate) {
        // Builds the run directly instead of through UnZipManager::UnZip, so that the gate can
        // take the unpacker's place. Observer and gate are held by reference and must outlive it.
        auto run = std::make_shared<UpZipClass>(std::move(names), o.onProgress(), o.onFinish(), o.onFail(),
                                                gate.unpacker());
        run->Start();
        return run;
    }
    test::TempDir dir;
    std::string root;
};

TEST_F(UnZipTest, DataFolderOfTheDevice) {
    EXPECT_EQ(root, dir.str() + "/glimveil/");
    EXPECT_EQ(UnZipManager::dataPath(), root + "data");
    EXPECT_EQ(UnZipManager::ResourcesPath(), root + "Resources");
}

TEST_F(UnZipTest, ThreeInFlightAndTheNextAsOneFinishes) {
    Observer o;
    Gate gate;
    auto run = Run({"a.zip", "b.zip", "c.zip", "d.zip", "e.zip"}, o, gate);
    ASSERT_TRUE(gate.WaitStarted(3));
    EXPECT_EQ(Sorted(gate.Started()), (std::vector<int>{0, 1, 2}));

    gate.Release(1);
    ASSERT_TRUE(gate.WaitStarted(4));
    // The free place goes to the next archive in list order: after 0, 1 and 2 comes 3, whichever
    // of the three finished.
    EXPECT_EQ(gate.Started().back(), 3);
    EXPECT_FALSE(o.ended());

    gate.Release(0);
    ASSERT_TRUE(gate.WaitStarted(5));
    EXPECT_EQ(gate.Started().back(), 4);
    for (int i : {2, 3}) gate.Release(i);
    // Both released items are over once only the fifth is in flight.
    ASSERT_TRUE(WaitFor([] { return HandOff::outstanding() == 1; }));
    EXPECT_FALSE(o.ended()) << "the fifth is still unpacking";

    gate.Release(4);
    ASSERT_TRUE(WaitFor([&] { return o.ended(); }));
    // Draining the pool first means that a late second end call would be counted, and that the
    // fields can be read without the lock.
    UnZipManager::Shutdown();
    EXPECT_EQ(o.finished, 1);
    EXPECT_EQ(o.failedCalls, 0);
    EXPECT_EQ(gate.maxInFlight, 3);
    EXPECT_EQ(o.seen().back(), 1.0);
}

TEST_F(UnZipTest, FailureStopsTheRunAndIsReportedOnce) {
    Observer o;
    Gate gate;
    gate.failing = {1};
    auto run = Run({"a.zip", "b.zip", "c.zip", "d.zip", "e.zip"}, o, gate);
    ASSERT_TRUE(gate.WaitStarted(3));
    gate.Release(1);
    // The failed item is over once two are in flight; a successor it posted would count as a third.
    ASSERT_TRUE(WaitFor([] { return HandOff::outstanding() == 2; }));
    EXPECT_EQ(gate.Started().size(), 3u) << "nothing new starts after a failure";
    EXPECT_FALSE(o.ended()) << "the failure is reported once the others have settled";
    // Items 0 and 2 were already running when 1 failed; both have to end before the failure is
    // reported.
    gate.Release(0);
    gate.Release(2);
    ASSERT_TRUE(WaitFor([&] { return o.ended(); }));
    UnZipManager::Shutdown();
    EXPECT_EQ(o.failedCalls, 1);
    EXPECT_EQ(o.finished, 0);
    // Only the archive that failed is named, not d.zip and e.zip, which never started.
    EXPECT_EQ(o.failed, (std::vector<std::string>{"b.zip"}));
}

TEST_F(UnZipTest, ProgressIsTheSumOfShares) {
    Observer o;
    Gate gate;
    gate.reportBeforeWaiting = 0.5;
    auto run = Run({"a.zip", "b.zip"}, o, gate);
    ASSERT_TRUE(gate.WaitStarted(2));
    // An item counts as started before it reports, so the two reports need a wait of their own.
    ASSERT_TRUE(WaitFor([&] { return o.seen().size() >= 2; }));
    // Both archives are half done, and as the shares add up to 1 the sum is 0.5; with equal shares
    // that is 0.25 + 0.25.
    EXPECT_DOUBLE_EQ(o.seen().back(), 0.5);
    gate.Release(0);
    gate.Release(1);
    ASSERT_TRUE(WaitFor([&] { return o.ended(); }));
    UnZipManager::Shutdown();
    EXPECT_EQ(o.seen().back(), 1.0);
}

TEST_F(UnZipTest, EmptyListFinishesAtOnce) {
    Observer o;
    UnZipManager::UnZip({}, o.onProgress(), o.onFinish(), o.onFail());
    ASSERT_TRUE(WaitFor([&] { return o.ended(); }));
    UnZipManager::Shutdown();
    EXPECT_EQ(o.finished, 1);
    // Even with nothing to unpack there is one report of 1.0, so a progress display still ends
    // full.
    EXPECT_EQ(o.seen(), std::vector<double>{1.0});
}

TEST_F(UnZipTest, TargetFolderByNameAndArchivesDeleted) {
    struct Case {
        std::string name;
        std::string folder;  // below the data folder
    };
    // The match is case-sensitive, as resources.zip goes to the root; "data" wins over "Resources"
    // when a name has both; and a folder in front of the archive name, as in packs/, is not
    // carried over to the target.
    const Case cases[] = {
        {"data.zip", "data/"},
        {"Resources.zip", "Resources/"},
        {"Resources_data.zip", "data/"},
        {"resources.zip", ""},
        {"other.zip", ""},
        {"packs/data_2.zip", "data/"},
        {"big.zip", ""},
    };
    ASSERT_TRUE(ArchivePassword::Set("hunter"));
    std::vector<std::string> names;
    for (size_t i = 0; i < std::size(cases); ++i) {
        fs::create_directories(fs::path(root + cases[i].name).parent_path());
        // Large enough to bring reports from within one archive; the check for more reports than
        // archives relies on it.
        std::string body = cases[i].name == "big.zip" ? test::Pattern(300000) : cases[i].name;
        // The index in the marker's name keeps archives that share a target folder from
        // overwriting each other's file.
        MakeArchive(root + cases[i].name, {{"m/", ""}, {"m/marker" + std::to_string(i), body}}, "hunter");
        names.push_back(cases[i].name);
    }
    Observer o;
    UnZipManager::UnZip(names, o.onProgress(), o.onFinish(), o.onFail());
    ASSERT_TRUE(WaitFor([&] { return o.ended(); }));
    EXPECT_EQ(o.finished, 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_TRUE(fs::is_regular_file(root + cases[i].folder + "m/marker" + std::to_string(i)));
        EXPECT_FALSE(fs::exists(root + cases[i].name)) << "deleted once unpacked";
    }
    auto seen = o.seen();
    // Several archives report from different threads, yet the combined value may never step back.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GT(seen.size(), std::size(cases));
    EXPECT_EQ(seen.back(), 1.0);
}

TEST_F(UnZipTest, FailedArchiveIsReportedAndKept) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        bool kept;
    };
    // Only "missing" expects no file afterwards, because there was none to keep; the others must
    // leave the bad archive where it was.
    const Case cases[] = {
        {"missing", [](const std::string&) {}, false},
        {"wrong password", [](const std::string& p) { MakeArchive(p, {{"x.txt", "x"}}, "other"); }, true},
        {"not a zip", [](const std::string& p) { test::WriteFile(p, "garbage"); }, true},
        {"empty file", [](const std::string& p) { test::WriteFile(p, ""); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // Made anew in each round, since an archive is deleted once it is unpacked.
        MakeArchive(root + "good.zip", {{"g.txt", "g"}}, std::string(ArchivePassword::kDefault));
        c.make(root + "bad.zip");
        Observer o;
        UnZipManager::UnZip({"good.zip", "bad.zip"}, o.onProgress(), o.onFinish(), o.onFail());
        ASSERT_TRUE(WaitFor([&] { return o.ended(); }));
        // Ends the pool before this round's observer goes out of scope; the next UnZip call has to
        // work after it.
        UnZipManager::Shutdown();
        EXPECT_EQ(o.finished, 0);
        EXPECT_EQ(o.failedCalls, 1);
        EXPECT_EQ(o.failed, std::vector<std::string>{"bad.zip"});
        EXPECT_EQ(fs::exists(root + "bad.zip"), c.kept);
        EXPECT_TRUE(log.ContainsPart("[ZipUtility.UnzipFile]: " + root + "bad.zip"));
        // Clears the kept archive so that the next case starts without it; removing a file that
        // does not exist is no error.
        fs::remove(root + "bad.zip");
    }
}

TEST_F(UnZipTest, EscapingEntryIsSkippedAndTheRunFinishes) {
    // Refusing the whole archive would fail every later start the same way.
    const std::string password(ArchivePassword::kDefault);
    MakeArchive(root + "pack.zip", {{"../escaped.txt", "x"}, {"lua/a.lua", "A"}, {"lua/deep/b.lua", "B"}}, password);
    LogCapture log;
    Observer o;
    UnZipManager::UnZip({"pack.zip"}, o.onProgress(), o.onFinish(), o.onFail());
    ASSERT_TRUE(WaitFor([&] { return o.ended(); }));
    UnZipManager::Shutdown();
    EXPECT_EQ(o.finished, 1);
    EXPECT_EQ(o.failedCalls, 0);
    // The root is one folder below `dir`, so this is where "../escaped.txt" would have landed.
    EXPECT_FALSE(fs::exists(dir / "escaped.txt"));
    EXPECT_FALSE(fs::exists(root + "../escaped.txt"));
    EXPECT_EQ(test::ReadFile(root + "lua/deep/b.lua"), "B") << "folders made without folder entries";
    // A skipped entry does not count as a failure, so the archive is deleted like any other that
    // was unpacked.
    EXPECT_FALSE(fs::exists(root + "pack.zip"));
    EXPECT_EQ(log.Count("[ZipUtility.UnzipFile]: " + root + "pack.zip: ../escaped.txt: the entry lies outside " +
                        root + ", skipped"),
              1u);
}

TEST_F(UnZipTest, ArchiveNamesStayInTheDataFolder) {
    // "quick.txt" comes from the update server: its names must not reach outside.
    const std::string outside = (dir.path / "outside.zip").string();
    // A valid archive with the right password, so that its location is the only reason left to
    // refuse it.
    MakeArchive(outside, {{"o.txt", "o"}}, std::string(ArchivePassword::kDefault));
    LogCapture log;
    Observer o;
    UnZipManager::UnZip({"../outside.zip"}, o.onProgress(), o.onFinish(), o.onFail());
    ASSERT_TRUE(WaitFor([&] { return o.ended(); }));
    UnZipManager::Shutdown();
    // Reported under the name as it was passed in, not as a resolved path.
    EXPECT_EQ(o.failed, std::vector<std::string>{"../outside.zip"});
    EXPECT_TRUE(fs::exists(outside)) << "never deleted";
    EXPECT_FALSE(fs::exists(root + "o.txt"));
    EXPECT_TRUE(log.Contains("[ZipUtility.UnzipFile]: ../outside.zip: the archive lies outside " + root + ", refused"));
}

}  // namespace
}  // namespace quendra
