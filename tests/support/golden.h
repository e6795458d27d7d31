// Golden-image comparison: a picture against a checked-in PNG, every pixel within a tolerance per
// channel. QUENDRA_UPDATE_GOLDEN=1 writes the pictures instead (a golden image changes only on
// purpose); a mismatch writes the picture beside the build for a look.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/render/png_codec.h"

namespace quendra::test {

inline std::filesystem::path GoldenPath(const std::string& folder, const std::string& name) {
    return std::filesystem::path(QUENDRA_SOURCE_DIR) / "tests" / folder / "golden" / (name + ".png");
}

inline void WritePng(const std::filesystem::path& path, const RgbaImage& image) {
    std::filesystem::create_directories(path.parent_path());
    auto png = EncodePng(image);
    ASSERT_TRUE(png) << "cannot encode " << path;
    std::ofstream(path, std::ios::binary) << *png;
}

// `folder` is the test folder holding golden/ (render, ui).
inline void ExpectGolden(const RgbaImage& actual, const std::string& folder, const std::string& name,
                         int tolerance = 8) {
    const auto path = GoldenPath(folder, name);
    const char* update = std::getenv("QUENDRA_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        WritePng(path, actual);
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "no golden image " << path << " (QUENDRA_UPDATE_GOLDEN=1 writes it)";
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string why;
    auto golden = DecodePng(bytes.str(), &why);
    ASSERT_TRUE(golden) << path << ": " << why;
    const auto actualPath = std::filesystem::path(QUENDRA_BIN_DIR) / ".." / "golden-actual" / folder / (name + ".png");
    if (golden->width != actual.width || golden->height != actual.height) {
        WritePng(actualPath, actual);
        FAIL() << name << ": " << actual.width << "x" << actual.height << " against a golden " << golden->width << "x"
               << golden->height << "; the picture is in " << actualPath;
    }
    int worst = 0, over = 0, firstX = -1, firstY = -1;
    for (size_t i = 0; i < actual.rgba.size(); ++i) {
        const int d = std::abs(int(actual.rgba[i]) - int(golden->rgba[i]));
        if (d > worst) worst = d;
        if (d > tolerance) {
            if (over++ == 0) {
                firstX = static_cast<int>((i / 4) % actual.width);
                firstY = static_cast<int>((i / 4) / actual.width);
            }
        }
    }
    if (over > 0) WritePng(actualPath, actual);
    EXPECT_EQ(over, 0) << name << ": " << over << " channel values differ by more than " << tolerance
                       << " (worst " << worst << ", first at " << firstX << "," << firstY << "); the picture is in "
                       << actualPath;
}

}  // namespace quendra::test
