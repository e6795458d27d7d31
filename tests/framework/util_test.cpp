// Content folders per platform and file digests.
#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "framework/app_const.h"
#include "framework/util.h"
#include "support/engine_fixture.h"

namespace quendra {
namespace {

// Checks the folders that Util derives from the application profile and the digests it computes
// for files. The first test installs one profile per platform and compares the resulting data and
// content folders. The second writes small and large files and also covers the two ways a failed
// read is reported, by exception and by an empty result.
TEST(UtilTest, FoldersFollowThePlatform) {
    struct Case {
        RuntimePlatform platform;
        const char* dataPath;
        const char* appContentPath;
    };
    const Case cases[] = {
        {RuntimePlatform::Android, "/sdcard/files/glimveil/", "jar:file:///app/base.apk!/assets/"},
        {RuntimePlatform::IPhonePlayer, "/sdcard/files/glimveil/", "/app/base.apk/Raw/"},
        {RuntimePlatform::WindowsPlayer, "/app/streaming/", "/app/base.apk/StreamingAssets/"},
        {RuntimePlatform::OSXEditor, "/app/glimveil/", "/app/base.apk/StreamingAssets/"},
        {RuntimePlatform::LinuxPlayer, "c:/glimveil/", "/app/base.apk/StreamingAssets/"},
        {RuntimePlatform::WindowsEditor, "c:/glimveil/", "/app/base.apk/StreamingAssets/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(PlatformName(c.platform));
        // Each row replaces the whole profile and changes nothing but the platform, so a
        // difference between rows comes from the platform alone.
        Application::SetProfile(DeviceProfile{c.platform, "/sdcard/files", "/app/base.apk", "/app/streaming"});
        EXPECT_EQ(Util::DataPath(), c.dataPath);
        EXPECT_EQ(Util::AppContentPath(), c.appContentPath);
        // Both end in "/": a list file name appends directly.
        EXPECT_EQ(Util::DataPath().back(), '/');
        EXPECT_EQ(Util::AppContentPath().back(), '/');
    }
    EXPECT_EQ(AppConst::FrameworkRoot(), "/app/base.apk/Quendra");
}

TEST(UtilTest, Md5OfFiles) {
    test::TempDir dir;
    test::WriteFile(dir / "empty", "");
    test::WriteFile(dir / "abc", "abc");
    // 300 * 1024 is 307200 bytes; the file's digest must equal that of the same bytes hashed in
    // memory, which fails if a chunk is lost or repeated.
    std::string big(300 * 1024, 'q');  // longer than one read
    test::WriteFile(dir / "big", big);
    EXPECT_EQ(Util::md5file(dir / "empty"), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Util::md5file(dir / "abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Util::md5file(dir / "big"), Util::md5(big));
    try {
        Util::md5file(dir / "missing");
        FAIL() << "no error for a missing file";
    } catch (const Util::Md5FileError& e) {
        // rfind with start position 0 can match at the very beginning and nowhere else, so this
        // tests a prefix.
        EXPECT_EQ(std::string(e.what()).rfind("md5file() fail, error:", 0), 0u);
    }
    EXPECT_THROW(Util::md5file(dir.str()), Util::Md5FileError);  // a folder is not a file
    // The same missing file as above, but here the failure comes back as a false result instead of
    // an exception.
    EXPECT_FALSE(Util::TryMd5File(dir / "missing"));
}

}  // namespace
}  // namespace quendra
