// Font: deterministic metrics for text layout. Either a metrics file
//   {"size": 24, "lineHeight": 28, "ascent": 22, "defaultAdvance": 12, "advances": {"W": 18, "i": 6}}
// or TrueType/OpenType bytes kept opaque ("dynamic"), measured with fixed proportions of the size:
// line height 1.25 x size, ascent 1.0 x size, advance 0.5 x size below U+2E80 and 1.0 x size from the
// CJK blocks on (so layouts of Chinese text come out as wide as they look).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/asset.h"

namespace quendra {

class Font : public Asset {
public:
    static constexpr AssetType kType = AssetType::Font;

    Font(std::string assetName, int size);
    AssetType type() const override { return kType; }

    static std::shared_ptr<Font> FromJson(std::string assetName, const nlohmann::json& j, std::string* error = nullptr);
    // `size` comes from the asset's options (default 16).
    static std::shared_ptr<Font> FromFontFile(std::string assetName, std::string bytes, int size);

    bool dynamic() const { return dynamic_; }
    const std::string& fontData() const { return data_; }
    int fontSize() const { return size_; }
    float lineHeight() const { return lineHeight_; }
    float ascent() const { return ascent_; }
    // Horizontal advance of one character (a Unicode code point) at the font's own size.
    float Advance(char32_t c) const;
    // Width of UTF-8 text on one line (invalid bytes count as one default advance each).
    float MeasureWidth(std::string_view utf8) const;

protected:
    void ReleaseContents() override;

private:
    int size_;
    bool dynamic_ = false;
    float lineHeight_;
    float ascent_;
    float defaultAdvance_;
    float wideAdvance_;
    std::map<char32_t, float> advances_;
    std::string data_;
};

}  // namespace quendra
