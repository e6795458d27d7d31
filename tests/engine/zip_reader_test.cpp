// ZipReader against archives that lie about their entries.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/zip_reader.h"
#include "engine/core/zip_writer.h"

#include <zip.h>
#include "support/engine_fixture.h"
#include "tests/update/zip_test_archives.h"

namespace quendra {
namespace {

// Builds small archives on disk, alters header bytes or the size cap, and checks that the reader
// goes by the real data and refuses what it can't handle. The cap is a static shared by all
// readers, so its starting value is stored before the tests run and put back after each one,
// whether or not the test lowered it. Archives are opened either from the fixture's path, with
// errors going to the log, or from bytes in memory, with errors returned in a string.
class ZipReaderTest : public ::testing::Test {
protected:
    void TearDown() override { ZipReader::maxEntryBytes = kDefaultCap; }
    std::string path() const { return dir / "a.zip"; }
    static inline const std::uint64_t kDefaultCap = ZipReader::maxEntryBytes.load();
    test::TempDir dir;
};

TEST_F(ZipReaderTest, DeclaredSizeIsNotTrusted) {
    const std::string body = test::Pattern(3000);
    test::MakeArchive(path(), {{"a.txt", body}});
    // The entry now claims 4 GiB in both headers (0xffffffff would mean ZIP64).
    test::PatchFirstEntry(path(), 22, 24, std::string("\xfe\xff\xff\xff", 4));
    auto zip = ZipReader::Open(path());
    ASSERT_TRUE(zip);
    auto read = zip->Read("a.txt");
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, body);
    // The bound of 1 MiB leaves ample room for growth above the 3000 real bytes, yet lies far
    // below the claimed size, so a buffer reserved from the header would fail.
    EXPECT_LT(read->capacity(), std::size_t{1} << 20) << "memory follows the archive, not the claim";
}

TEST_F(ZipReaderTest, EntryBeyondTheCapIsRefusedWithALine) {
    test::MakeArchive(path(), {{"big.bin", test::Pattern(5000)}, {"small.txt", "s"}});
    ZipReader::maxEntryBytes = 1000;
    auto zip = ZipReader::Open(path());
    ASSERT_TRUE(zip);
    LogCapture log;
    EXPECT_FALSE(zip->Read("big.bin"));
    EXPECT_TRUE(log.Contains("archive " + path() + ": entry big.bin is larger than the limit of 1000 bytes"));
    // A refused entry leaves the archive usable: 1 byte is within the cap of 1000 where 5000 was
    // not.
    EXPECT_EQ(zip->Read("small.txt"), "s");
}

TEST_F(ZipReaderTest, EmptyInputIsNoArchive) {
    test::WriteFile(path(), "");
    LogCapture log;
    EXPECT_FALSE(ZipReader::Open(path()));
    EXPECT_TRUE(log.Contains("cannot open archive " + path() + ": the file is empty (0 bytes)"));
    std::string error;
    // The name given here stands in for a path in the message, since the bytes have none.
    EXPECT_FALSE(ZipReader::FromBytes("", "mem", error));
    EXPECT_EQ(error, "cannot open archive mem: it is empty (0 bytes)");
    EXPECT_FALSE(ZipReader::FromBytes("not a zip", "mem", error));
    test::MakeArchive(path(), {{"a.txt", "A"}});
    auto zip = ZipReader::FromBytes(test::ReadFile(path()), "mem", error);
    ASSERT_TRUE(zip);
    EXPECT_EQ(zip->Read("a.txt"), "A");
}

TEST_F(ZipReaderTest, UnsupportedEncryptionIsNotOpened) {
    // libzip 1.7 leaks the entry's source when it is asked to open one of these; the leak checker
    // of the sanitizer build holds it.
    test::MakeArchive(path(), {{"a.txt", "secret"}}, "pw");
    // Sets the flag words of the local and the central header to 0x0041: bit 0 marks the entry as
    // encrypted, bit 6 as strongly encrypted. The length is given because the second byte is zero
    // and would otherwise end the string.
    test::PatchFirstEntry(path(), 6, 8, std::string("\x41\x00", 2));
    auto zip = ZipReader::Open(path());
    ASSERT_TRUE(zip);
    // The password is the right one, so the refusal comes from the changed flags.
    EXPECT_FALSE(zip->Read("a.txt", "pw"));
}

}  // namespace
}  // namespace quendra

namespace quendra {
namespace {

// Every unencrypted entry carries the one fixed time, so the same content packs to the same bytes
// whenever it is packed (an update must not ship a bundle only because it was packed at another
// second); an encrypted one stays readable.
TEST(ZipWriterTest, EntriesCarryTheFixedTime) {
    test::TempDir dir;
    const std::string path = dir / "a.zip";
    auto zip = ZipWriter::Create(path);
    ASSERT_TRUE(zip);
    ASSERT_TRUE(zip->Add("x.txt", "text"));
    ASSERT_TRUE(zip->Add("secret.txt", "text", "pw"));
    ASSERT_TRUE(zip->AddDirectory("folder"));
    ASSERT_TRUE(zip->Close());
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &error);
    ASSERT_NE(archive, nullptr);
    ASSERT_EQ(zip_get_num_entries(archive, 0), 3);
    for (zip_uint64_t i : {0, 2}) {
        zip_stat_t st;
        ASSERT_EQ(zip_stat_index(archive, i, 0, &st), 0);
        EXPECT_EQ(st.mtime, ZipWriter::kEntryTime) << st.name;
    }
    zip_close(archive);
    auto reader = ZipReader::Open(path);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->Read("secret.txt", "pw").value_or(""), "text");
}

}  // namespace
}  // namespace quendra
