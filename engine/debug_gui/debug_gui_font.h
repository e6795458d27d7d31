// The debug pass's font atlas: Latin-1 plus the glyphs asked for, from the CJK font the
// renderer's labels use (ImGui's own font when there is none).
#pragma once

#include <imgui.h>

#include <memory>
#include <string>
#include <string_view>

namespace quendra {

class Texture2D;

class DebugGuiFont {
public:
    static constexpr float kPixelSize = 13;

    // Glyphs of `utf8` beyond Latin-1 (and inside the basic plane) join the next build.
    void Want(std::string_view utf8);
    void MarkChanged() { changed_ = true; }
    // Rebuilds the atlas when glyphs were asked for since the last build. Outside an ImGui frame.
    void BuildIfChanged(ImFontAtlas& atlas);
    // The atlas pixels; ImGui's texture id is this texture.
    const std::shared_ptr<Texture2D>& texture() const { return texture_; }
    int extraGlyphs() const { return extra_; }
    // Back to the state of a new font (assignment would copy ImGui's vectors, which have no move).
    void Clear() {
        wanted_.Clear();
        ranges_.clear();
        bytes_.clear();
        tried_ = false;
        changed_ = true;
        extra_ = 0;
        texture_.reset();
    }

private:
    bool LoadFontFile();

    ImFontGlyphRangesBuilder wanted_;
    ImVector<ImWchar> ranges_;  // read by the atlas while it lives
    std::string bytes_;         // the font file, kept for the atlas too
    bool tried_ = false;
    bool changed_ = true;
    int extra_ = 0;
    std::shared_ptr<Texture2D> texture_;
};

}  // namespace quendra
