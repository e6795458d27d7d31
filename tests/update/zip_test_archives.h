// Archives with exactly the entries a test names (hostile names included), and small helpers
// shared by the unzip tests.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/zip_writer.h"

namespace quendra::test {

// A name ending in "/" is a directory entry; file entries are encrypted when a password is given.
inline void MakeArchive(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries,
                        const std::string& password = {}) {
    auto zip = ZipWriter::Create(path);
    ASSERT_TRUE(zip);
    for (const auto& [name, bytes] : entries) {
        if (!name.empty() && name.back() == '/') {
            ASSERT_TRUE(zip->AddDirectory(name)) << name;
        } else {
            ASSERT_TRUE(zip->Add(name, bytes, password)) << name;
        }
    }
    ASSERT_TRUE(zip->Close());
}

// Overwrites a field of the first entry's headers in place, in the local header (at
// `localOffset`) and in the central directory (at `centralOffset`), as a damaged or hostile
// archive would carry it; a `centralOffset` of npos leaves the directory as it is. Offsets as
// the ZIP format gives them: flags 6/8, CRC 14/16,
// uncompressed size 22/24.
inline void PatchFirstEntry(const std::string& path, size_t localOffset, size_t centralOffset,
                            const std::string& bytes) {
    std::string zip;
    {
        std::ifstream in(path, std::ios::binary);
        zip.assign(std::istreambuf_iterator<char>(in), {});
    }
    const size_t central = zip.find("PK\x01\x02");
    ASSERT_NE(central, std::string::npos);
    zip.replace(localOffset, bytes.size(), bytes);
    if (centralOffset != std::string::npos) {
        ASSERT_LE(central + centralOffset + bytes.size(), zip.size());
        zip.replace(central + centralOffset, bytes.size(), bytes);
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc) << zip;
}

// Bytes that deflate somewhat, like real content.
inline std::string Pattern(size_t n, unsigned seed = 1) {
    std::string s(n, '\0');
    unsigned x = seed;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        s[i] = static_cast<char>('a' + (x >> 16) % 7 + (i % 64 == 0 ? 10 : 0));
    }
    return s;
}

// Polls until `done` holds; false after 20 s.
inline bool WaitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 20000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

}  // namespace quendra::test
