// The debug drawing pass on Dear ImGui. Components draw from their OnGUI hook: the first
// DebugGui::Frame() of a frame opens an ImGui frame (fed with the engine's pointer, key and text
// input), the end of the OnGUI phase closes it, and the render step draws it over the frame's
// picture. A frame in which no component asked for it costs nothing. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace quendra {

class DebugGui {
public:
    // Opens this frame's ImGui frame on first use; after it, ImGui's own calls may be used until
    // the OnGUI phase ends. False outside the OnGUI phase or with no screen to draw on.
    [[nodiscard]] static bool Frame();

    // The font atlas holds Latin-1 and the glyphs of the texts named here (labels a component
    // will draw, text typed into fields), not whole scripts: a glyph asked for during a frame is
    // in the atlas from the next one. Callable at any time.
    static void UseText(std::string_view utf8);

    // Widgets that take their glyphs and note where they were drawn under `name` (the label for
    // labels and buttons), for ItemRect.
    static void Label(const char* text, float width = 0);  // width > 0: what follows starts `width` further on
    static bool Button(const char* label);
    // A one-line text field of `width` pixels (0: ImGui's default); true when an edit changed `text`.
    static bool InputText(const char* name, std::string& text, float width = 0);
    // Notes the last ImGui item, or the current window, under `name`.
    static void NoteItem(std::string name);
    static void NoteWindow(std::string name);

    // Where `name` was drawn in the last completed GUI frame: pixels of the picture from its
    // top-left corner; nullopt when it was not drawn then.
    static std::optional<Rect> ItemRect(std::string_view name);
    // The centre of that rectangle in the engine's screen coordinates (pixels from the bottom-left
    // corner), where a pointer is injected to reach it.
    static std::optional<Vector2> ItemPoint(std::string_view name);
    // True while a text field has the keyboard.
    static bool WantsTextInput();
    // Frames in which some component drew.
    static int64_t framesDrawn();
    // Glyphs in the font atlas (besides Latin-1).
    static int extraGlyphCount();

    // Destroys the ImGui context, its input state and the noted items (tests).
    static void Reset();
};

}  // namespace quendra
