// Archives with exactly the entries a test names (hostile names included), and small helpers
// shared by the unzip tests.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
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
