// Font atlas of the debug pass.
#include "engine/debug_gui/debug_gui_font.h"

#include <imgui_internal.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/glyph_cache.h"
#include "engine/render/texture2d.h"

namespace quendra {

// Collects the characters that debug texts need and bakes them, together with ImGui's default
// Latin range, into one texture. Want only marks new code points; the next BuildIfChanged then
// rebuilds the whole atlas, using the font file's bytes when LoadFontFile finds them. The atlas
// refers to bytes_ and ranges_ without copying them, so both must stay unchanged while it builds.
void DebugGuiFont::Want(std::string_view utf8) {
    const char* p = utf8.data();
    const char* end = p + utf8.size();
    while (p < end) {
        unsigned int c = 0;
        const int n = ImTextCharFromUtf8(&c, p, end);
        if (n <= 0) break;
        p += n;
        if (c < 0x100 || c > IM_UNICODE_CODEPOINT_MAX || wanted_.GetBit(c)) continue;
        wanted_.SetBit(c);
        ++extra_;
        changed_ = true;
    }
}

bool DebugGuiFont::LoadFontFile() {
    // A failed search is remembered too, so rebuilds neither search again nor repeat the warning.
    if (tried_) return !bytes_.empty();
    tried_ = true;
    const std::string path = GlyphCache::FindFontFile();
    std::ifstream in(path, std::ios::binary);
    if (!path.empty() && in) {
        std::stringstream all;
        all << in.rdbuf();
        bytes_ = all.str();
    }
    if (bytes_.empty())
        Log::Warning("debug drawing: no CJK font found (install fonts-wqy-microhei or set QUENDRA_FONT); Latin text only");
    return !bytes_.empty();
}

void DebugGuiFont::BuildIfChanged(ImFontAtlas& atlas) {
    if (!changed_ && texture_) return;
    changed_ = false;
    atlas.Clear();
    ImFontGlyphRangesBuilder all = wanted_;
    all.AddRanges(atlas.GetGlyphRangesDefault());
    ranges_.clear();
    all.BuildRanges(&ranges_);
    ImFont* font = nullptr;
    if (LoadFontFile()) {
        ImFontConfig config;
        // The string bytes_ owns the font data; the atlas must not free it.
        config.FontDataOwnedByAtlas = false;
        config.OversampleH = 1;
        config.OversampleV = 1;
        config.PixelSnapH = true;
        font = atlas.AddFontFromMemoryTTF(bytes_.data(), static_cast<int>(bytes_.size()), kPixelSize, &config,
                                          ranges_.Data);
    }
    // Without a font file ImGui's built-in font keeps Latin text readable.
    if (!font) atlas.AddFontDefault();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    atlas.GetTexDataAsRGBA32(&pixels, &w, &h);
    texture_ = std::make_shared<Texture2D>("DebugGui font", w, h);
    texture_->filterMode = FilterMode::Point;
    (void)texture_->SetPixels(w, h, std::vector<uint8_t>(pixels, pixels + static_cast<size_t>(w) * h * 4));
    atlas.SetTexID(texture_.get());
    // The texture was given its own copy of the pixels above, so ImGui's can be released.
    atlas.ClearTexData();
}

}  // namespace quendra
