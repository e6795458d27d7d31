// Whole-file replacement: what the target and its other names hold after a write that succeeds or
// fails at each step.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/atomic_file.h"
#include "support/engine_fixture.h"

namespace quendra {
namespace {

namespace fs = std::filesystem;

bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

TEST(AtomicFileTest, ReplacesTheTargetWhole) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& dir)> before;  // the folder before the write
        std::string bytes;
    };
    const Case cases[] = {
        {"no file yet", [](const fs::path&) {}, "new"},
        {"a longer file leaves no tail", [](const fs::path& d) { test::WriteFile(d / "list.txt", std::string(4096, 'o')); },
         "short"},
        {"empty bytes empty the file", [](const fs::path& d) { test::WriteFile(d / "list.txt", "old"); }, ""},
        {"a stale temp file from a kill",
         [](const fs::path& d) {
             test::WriteFile(d / "list.txt", "old");
             test::WriteFile(d / "list.txt.tmp", "half of some earlier wri");
         },
         "new"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        c.before(dir.path);
        const auto result = WriteFileAtomically((dir.path / "list.txt").string(), c.bytes);
        EXPECT_TRUE(result.ok()) << result.error;
        EXPECT_EQ(test::ReadFile(dir.path / "list.txt"), c.bytes);
        EXPECT_FALSE(Exists(dir.path / "list.txt.tmp"));
    }
}

// Another name of the old file is never written through: a reader holding it sees the old bytes.
TEST(AtomicFileTest, AHardLinkToTheOldFileKeepsTheOldBytes) {
    test::TempDir dir;
    test::WriteFile(dir.path / "list.txt", "old");
    fs::create_hard_link(dir.path / "list.txt", dir.path / "backup.txt");
    ASSERT_TRUE(WriteFileAtomically((dir.path / "list.txt").string(), "new").ok());
    EXPECT_EQ(test::ReadFile(dir.path / "list.txt"), "new");
    EXPECT_EQ(test::ReadFile(dir.path / "backup.txt"), "old");
}

// A link planted where the temp file goes must not send the bytes elsewhere.
TEST(AtomicFileTest, ALinkInPlaceOfTheTempFileIsNotFollowed) {
    test::TempDir dir;
    test::WriteFile(dir.path / "elsewhere.txt", "keep");
    fs::create_symlink(dir.path / "elsewhere.txt", dir.path / "list.txt.tmp");
    ASSERT_TRUE(WriteFileAtomically((dir.path / "list.txt").string(), "new").ok());
    EXPECT_EQ(test::ReadFile(dir.path / "list.txt"), "new");
    EXPECT_EQ(test::ReadFile(dir.path / "elsewhere.txt"), "keep");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.path / "list.txt")));
}

// A download streams into the writer: the target changes only at the commit, and a writer given
// up (or dropped) before it leaves the old file and no temp file.
TEST(AtomicFileTest, AStreamedWriteReplacesTheTargetOnlyAtTheCommit) {
    struct Case {
        const char* name;
        bool commit;
        bool discard;  // explicitly, else the writer is only dropped
        std::string after;
        AtomicFileWriter::Durability durability = AtomicFileWriter::Durability::Synced;
        bool unnamed = false;  // the temp file has no name until the commit
        bool oldFile = true;   // the target exists before the write
    };
    const auto deferred = AtomicFileWriter::Durability::Deferred;
    const Case cases[] = {
        {"committed", true, false, "part one, part two"},
        {"committed, synced later", true, false, "part one, part two", deferred},
        {"discarded", false, true, "old"},
        {"dropped without a commit", false, false, "old"},
        {"unnamed, committed over the old file", true, false, "part one, part two", deferred, true},
        {"unnamed, committed where no file was", true, false, "part one, part two", deferred, true, false},
        {"unnamed, committed and synced", true, false, "part one, part two", AtomicFileWriter::Durability::Synced, true},
        {"unnamed, discarded", false, true, "old", deferred, true},
        {"unnamed, dropped where no file was", false, false, "", deferred, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string target = dir / "data.bin";
        if (c.oldFile) test::WriteFile(target, "old");
        {
            AtomicFileWriter writer(target, ".part");
            if (c.unnamed) writer.UseUnnamedTemp();
            ASSERT_TRUE(writer.Open().ok());
            ASSERT_TRUE(writer.Write("part one, ").ok());
            ASSERT_TRUE(writer.Write("part two").ok());
            EXPECT_EQ(test::ReadFile(target), c.oldFile ? "old" : "");
            EXPECT_EQ(Exists(target), c.oldFile);
            // This machine's file system has files without names: the temp file never shows.
            EXPECT_EQ(Exists(target + ".part"), !c.unnamed);
            if (c.commit) {
                EXPECT_TRUE(writer.Commit(c.durability).ok());
            }
            if (c.discard) writer.Discard();
            if (c.commit || c.discard) {
                EXPECT_FALSE(writer.Write("more").ok());  // nothing open any more
            }
        }
        EXPECT_EQ(test::ReadFile(target), c.after);
        EXPECT_EQ(Exists(target), c.commit || c.oldFile);
        EXPECT_FALSE(Exists(target + ".part"));
        // Nothing else is left in the folder.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator{}), Exists(target) ? 1 : 0);
    }
}

// A file made ahead in the target's folder is the one filled; one made elsewhere is not used, and
// neither leaves anything behind.
TEST(AtomicFileTest, AnOfferedUnnamedFileIsUsedOnlyInItsFolder) {
    enum class Offer { SameFolder, OtherFolder, None };
    struct Case {
        const char* name;
        Offer offer;
    };
    const Case cases[] = {{"offered in the target's folder", Offer::SameFolder},
                          {"offered in another folder", Offer::OtherFolder},
                          {"none offered", Offer::None}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        fs::create_directories(dir.path / "other");
        const std::string target = dir / "data.bin";
        {
            AtomicFileWriter writer(target, ".part");
            writer.UseUnnamedTemp();
            if (c.offer != Offer::None) {
                const fs::path folder = c.offer == Offer::SameFolder ? fs::path(target).parent_path() : dir.path / "other";
                UnnamedFile offered = UnnamedFile::In(folder.string());
                ASSERT_TRUE(offered.valid());
                writer.Offer(std::move(offered));
            }
            ASSERT_TRUE(writer.Open().ok());
            ASSERT_TRUE(writer.Write("bytes").ok());
            ASSERT_TRUE(writer.Commit(AtomicFileWriter::Durability::Deferred).ok());
        }
        EXPECT_EQ(test::ReadFile(target), "bytes");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator{}), 2) << "data.bin and other/";
        EXPECT_TRUE(fs::is_empty(dir.path / "other"));
    }
}

TEST(AtomicFileTest, SyncingABatchReportsTheFileItCannotOpen) {
    test::TempDir dir;
    std::vector<std::string> files;
    for (int i = 0; i < 40; ++i) {  // enough for the syncs to run side by side
        files.push_back(dir / ("f" + std::to_string(i)));
        test::WriteFile(files.back(), "x");
    }
    EXPECT_TRUE(SyncFiles(files).ok());
    EXPECT_TRUE(SyncFiles({}).ok());
    files.insert(files.begin() + 17, dir / "gone");
    const FileWriteResult r = SyncFiles(files);
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find(dir / "gone"), std::string::npos) << r.error;
}

// The size limit makes write() fail part-way, as a full disk does; tests run as root, so modes
// cannot make a step fail.
struct FileSizeLimit {
    rlimit saved{};
    void (*savedHandler)(int) = nullptr;
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved);
        savedHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, savedHandler);
    }
};

TEST(AtomicFileTest, AFailedWriteKeepsTheOriginalAndRemovesItsTempFile) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& dir)> before;
        std::string target;    // below the folder
        std::string error;     // part of the reported error
        bool full;             // the write runs out of space after 1000 bytes
    };
    auto original = [](const fs::path& d) { test::WriteFile(d / "list.txt", "old"); };
    const Case cases[] = {
        {"the disk fills up", original, "list.txt", "cannot write", true},
        {"the folder is missing", original, "gone/list.txt", "cannot create", false},
        {"the target is a folder",
         [](const fs::path& d) {
             fs::create_directories(d / "list.txt");
             test::WriteFile(d / "list.txt" / "inside", "old");
         },
         "list.txt", "cannot replace", false},
        {"a folder stands where the temp file goes",
         [&](const fs::path& d) {
             original(d);
             fs::create_directories(d / "list.txt.tmp" / "x");
         },
         "list.txt", "cannot remove the stale", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        c.before(dir.path);
        const fs::path target = dir.path / c.target;
        FileWriteResult result;
        {
            std::optional<FileSizeLimit> limit;
            if (c.full) limit.emplace(1000);
            result = WriteFileAtomically(target.string(), std::string(64 * 1024, 'n'));
        }
        EXPECT_FALSE(result.ok());
        EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
        if (fs::is_regular_file(target)) {
            EXPECT_EQ(test::ReadFile(target), "old");
        } else if (fs::is_directory(target)) {
            EXPECT_EQ(test::ReadFile(target / "inside"), "old");
        }
        if (!fs::is_directory(target.string() + ".tmp")) {
            EXPECT_FALSE(Exists(target.string() + ".tmp"));
        }
    }
    EXPECT_FALSE(WriteFileAtomically("", "x").ok());
}

}  // namespace
}  // namespace quendra
