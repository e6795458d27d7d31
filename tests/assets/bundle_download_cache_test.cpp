// Bundle versions parsed from text: every text has one value, so an address always names the same
// cache entry.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/bundle_download_cache.h"

namespace quendra {
namespace {

// Digits fill the 128 bits from the most significant end, so "abc" is not the number 0xabc but abc
// followed by 29 zeros. Parsing never fails: "12g45" keeps the 12 before the "g", and an address
// stops at its "h" with nothing read.
TEST(Hash128Test, ParsesTheLeadingHexDigits) {
    struct Case {
        const char* name;
        std::string text;
        std::string value;
    };
    const Case cases[] = {
        {"full hash", "0123456789abcdefFEDCBA9876543210", "0123456789abcdeffedcba9876543210"},
        {"short hash fills from the top", "abc", "abc00000000000000000000000000000"},
        {"digits past 32 are ignored", "0123456789abcdef0123456789abcdef99", "0123456789abcdef0123456789abcdef"},
        {"stops at the first other character", "12g45", "12000000000000000000000000000000"},
        {"an address reads as zero", "http://127.0.0.1:80/www/remote_ui", std::string(32, '0')},
        {"empty", "", std::string(32, '0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Hash128::Parse(c.text).ToString(), c.value);
        EXPECT_EQ(Hash128::Parse(c.text), Hash128::Parse(c.text));
    }
    // The first 16 digits form `high` and the next 16 `low`. A 1 as the 16th digit is thus the
    // lowest bit of `high`, and as the 32nd that of `low`.
    EXPECT_EQ(Hash128::Parse("0000000000000001").high, 1u);
    EXPECT_EQ(Hash128::Parse("00000000000000000000000000000001").low, 1u);
}

TEST(BundleDownloadCacheTest, EntriesAreKeyedByAddressAndVersion) {
    const std::string folder = "/cache";
    const auto a1 = BundleDownloadCache::EntryPath("http://127.0.0.1:9/a", Hash128::Parse("1"), folder);
    // Each inequality changes one half of the key.
    EXPECT_NE(a1, BundleDownloadCache::EntryPath("http://127.0.0.1:9/b", Hash128::Parse("1"), folder));
    EXPECT_NE(a1, BundleDownloadCache::EntryPath("http://127.0.0.1:9/a", Hash128::Parse("2"), folder));
    EXPECT_EQ(a1, BundleDownloadCache::EntryPath("http://127.0.0.1:9/a", Hash128::Parse("1"), folder));
    // Searching backwards from position 0 can only match at the start.
    EXPECT_EQ(a1.rfind(folder + "/", 0), 0u);
}

}  // namespace
}  // namespace quendra
