// Content for asset tests, made with the packer code users run: PNG and WAVE bytes, source folders
// with "bundle.src.json", and bundles built from them.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/bundle_builder.h"
#include "engine/assets/content_components.h"
#include "engine/audio/wav_format.h"
#include "engine/render/png_codec.h"
#include "support/engine_fixture.h"

namespace quendra::test {

// A w x h PNG, every pixel `rgba`, except (0, 0) which is opaque red so orientation shows.
inline std::string Png(int w, int h, uint32_t rgba = 0x00FF00FFu) {
    RgbaImage img{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4)};
    for (size_t i = 0; i < img.rgba.size(); i += 4)
        for (int k = 0; k < 4; ++k) img.rgba[i + k] = static_cast<uint8_t>(rgba >> (24 - 8 * k));
    img.rgba[0] = 255, img.rgba[1] = 0, img.rgba[2] = 0, img.rgba[3] = 255;
    return *EncodePng(img);
}

class ContentTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterContentComponents();
    }

    // Writes `files` (path -> bytes) under the sources folder.
    void Source(const std::string& rel, const std::string& bytes) { WriteFile(src / rel, bytes); }
    void SourceJson(const std::string& rel, const nlohmann::json& j) { Source(rel, j.dump()); }

    // Builds every source folder into `out`; fails the test when the build fails.
    BundleBuildResult Build(const std::string& keys = "k3y5") {
        auto r = BuildAssetBundles(src.str(), out.str(), keys);
        EXPECT_TRUE(r.ok) << r.error;
        return r;
    }
    std::string BundlePath(const std::string& name) const { return out / ("Resources/" + name); }

    TempDir src;
    TempDir out;
};

}  // namespace quendra::test
