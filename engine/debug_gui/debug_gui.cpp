// The ImGui context, its frame around the OnGUI phase and the engine's input fed to it.
#include "engine/debug_gui/debug_gui.h"

#include <imgui.h>
#include <imgui_internal.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <unordered_map>

#include "engine/core/application.h"
#include "engine/core/input.h"
#include "engine/core/pointer_input.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "engine/debug_gui/debug_gui_font.h"
#include "engine/debug_gui/debug_gui_render.h"
#include "engine/render/graphics.h"

namespace quendra {
namespace {

// ImGui's keys and the engine's names for them; io.KeysDown is indexed by this table.
struct KeyName {
    ImGuiKey key;
    // Either name counts as the key; an unused slot is null, which KeyDown reports as not pressed.
    const char* names[2];
};
constexpr KeyName kKeys[] = {
    {ImGuiKey_Tab, {"tab", nullptr}},          {ImGuiKey_LeftArrow, {"left", nullptr}},
    {ImGuiKey_RightArrow, {"right", nullptr}}, {ImGuiKey_UpArrow, {"up", nullptr}},
    {ImGuiKey_DownArrow, {"down", nullptr}},   {ImGuiKey_PageUp, {"page up", nullptr}},
    {ImGuiKey_PageDown, {"page down", nullptr}}, {ImGuiKey_Home, {"home", nullptr}},
    {ImGuiKey_End, {"end", nullptr}},          {ImGuiKey_Insert, {"insert", nullptr}},
    {ImGuiKey_Delete, {"delete", nullptr}},    {ImGuiKey_Backspace, {"backspace", nullptr}},
    {ImGuiKey_Space, {"space", nullptr}},      {ImGuiKey_Enter, {"return", nullptr}},
    {ImGuiKey_Escape, {"escape", nullptr}},    {ImGuiKey_KeyPadEnter, {"enter", nullptr}},
    {ImGuiKey_A, {"a", nullptr}},              {ImGuiKey_C, {"c", nullptr}},
    {ImGuiKey_V, {"v", nullptr}},              {ImGuiKey_X, {"x", nullptr}},
    {ImGuiKey_Y, {"y", nullptr}},              {ImGuiKey_Z, {"z", nullptr}},
};

// Held, or pressed this frame: a press and its release between two frames still count as one
// press (ImGui reads states, not edges).
bool KeyDown(const char* name) { return name && (Input::GetKey(name) || Input::GetKeyDown(name)); }
// For modifiers that have a left and a right key: ImGui gets one flag for the pair.
bool EitherDown(const char* a, const char* b) { return KeyDown(a) || KeyDown(b); }

// Everything the pass keeps between calls, shared by the DebugGui methods and the two installed
// hooks.
struct State {
    ImGuiContext* context = nullptr;
    // Reset leaves this set: the hooks stay registered and do nothing while no frame is open and
    // no context exists.
    bool installed = false;
    bool open = false;          // an ImGui frame is open
    int64_t drawnFrame = -1;    // the frame whose draw data waits for the render step
    int64_t frames = 0;
    DebugGuiFont font;
    // Rectangles gather in items while a frame is open; lastItems holds the last closed frame, so
    // lookups never see a half-built one.
    std::unordered_map<std::string, Rect> items, lastItems;
};
State& S() {
    static State s;
    return s;
}

// Runs after every OnGUI phase and returns at once unless Frame opened something. Render closes
// the ImGui frame and leaves draw data for DrawOver to pick up later in the same engine frame.
void EndPhase() {
    State& s = S();
    if (!s.open) return;
    ImGui::SetCurrentContext(s.context);
    ImGui::Render();
    s.open = false;
    // Replaced only when a frame closes, so after engine frames without debug drawing ItemRect
    // still answers from the last one that had some.
    s.lastItems.swap(s.items);
    s.items.clear();
    s.drawnFrame = Time::frameCount();
    ++s.frames;
}

// The stamp from EndPhase keeps old draw data off later pictures: data closed in frame 41 is
// skipped in frame 42 unless a component drew again.
void DrawOver(RenderDevice& device) {
    State& s = S();
    if (!s.context || s.drawnFrame != Time::frameCount()) return;
    ImGui::SetCurrentContext(s.context);
    DrawImGui(ImGui::GetDrawData(), s.font.texture(), device);
}

// Called from inside the OnGUI phase by the first Frame, so EndPhase is registered before the
// frame being opened needs closing.
void Install() {
    State& s = S();
    if (s.installed) return;
    s.installed = true;
    World::SetGuiPhaseEnd(EndPhase);
    Graphics::SetOverlay(DrawOver);
}

void CreateContext() {
    State& s = S();
    s.context = ImGui::CreateContext();
    ImGui::SetCurrentContext(s.context);
    ImGuiIO& io = ImGui::GetIO();
    // Nothing of the panel's layout is written to disk.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.BackendPlatformName = "quendra";
    io.BackendRendererName = "quendra";
    // Draw commands may start anywhere in a list's vertices, so a long list needs no splitting.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    // A steady caret keeps pictures of a frame independent of how long a field was active.
    io.ConfigInputTextCursorBlink = false;
    // ImGui looks a key up through this map: Tab gives 0, LeftArrow 1. Feed must therefore write
    // KeysDown in the order of kKeys.
    for (int i = 0; i < static_cast<int>(std::size(kKeys)); ++i) io.KeyMap[kKeys[i].key] = i;
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 0;
    style.WindowPadding = ImVec2(6, 3);
    style.FramePadding = ImVec2(4, 1);
    style.ItemSpacing = ImVec2(4, 1);
    // A new context brings its own empty atlas, so the font has to be built into it even when no
    // new glyph was asked for.
    s.font.MarkChanged();
}

// Copies the engine's input into ImGui's io. It must run before NewFrame, which turns these states
// into clicks, key presses and text.
void Feed() {
    ImGuiIO& io = ImGui::GetIO();
    const float h = static_cast<float>(Screen::height());
    io.DisplaySize = ImVec2(static_cast<float>(Screen::width()), h);
    // ImGui asserts that time advances between frames, so a delta of 0 becomes 0.0001 s. Unscaled
    // time keeps the panel working while the game's time scale is 0.
    io.DeltaTime = std::max(Time::unscaledDeltaTime(), 1e-4f);
    // The engine's pointer (first touch, else the mouse) from the bottom-left; ImGui's from the top.
    const Vector3 p = PointerInput::PrimaryPosition();
    // On a screen 720 high, a pointer at y = 700 from the bottom becomes y = 20 from the top.
    io.MousePos = ImVec2(p.x, h - p.y);
    io.MouseDown[0] = PointerInput::PrimaryHeld() || PointerInput::PrimaryDown();
    io.MouseDown[1] = Input::GetMouseButton(1) || Input::GetMouseButtonDown(1);
    io.MouseDown[2] = Input::GetMouseButton(2) || Input::GetMouseButtonDown(2);
    io.MouseWheel = PointerInput::GetAxis(PointerInput::kScrollWheel);
    for (size_t i = 0; i < std::size(kKeys); ++i) io.KeysDown[i] = KeyDown(kKeys[i].names[0]) || KeyDown(kKeys[i].names[1]);
    io.KeyCtrl = EitherDown("left ctrl", "right ctrl");
    io.KeyShift = EitherDown("left shift", "right shift");
    io.KeyAlt = EitherDown("left alt", "right alt");
    const std::string& typed = Input::inputString();
    if (!typed.empty()) {
        io.AddInputCharactersUTF8(typed.c_str());
        // The atlas was already brought up to date before Feed, so a newly typed character gets
        // its glyph at the next frame's build.
        S().font.Want(typed);
    }
}

}  // namespace

// Later callers in the same phase share the frame the first one opened. The order below matters:
// hooks, context, font, input, then NewFrame.
bool DebugGui::Frame() {
    State& s = S();
    if (s.open) return true;
    if (!World::Get().InGuiPhase() || Screen::width() <= 0 || Screen::height() <= 0) return false;
    Install();
    if (!s.context) CreateContext();
    ImGui::SetCurrentContext(s.context);
    // ImGui needs a built atlas at NewFrame and locks it while the frame is open, so glyph changes
    // can only be applied here.
    s.font.BuildIfChanged(*ImGui::GetIO().Fonts);
    Feed();
    s.items.clear();
    ImGui::NewFrame();
    s.open = true;
    return true;
}

void DebugGui::UseText(std::string_view utf8) { S().font.Want(utf8); }

// Text is registered even when no frame is open, so its glyphs can be ready for the first one.
void DebugGui::Label(const char* text, float width) {
    UseText(text);
    if (!S().open) return;
    const float start = ImGui::GetCursorPosX();
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(text);
    NoteItem(text);
    // The offset counts from where the label began, not from its end: with start 6 and width 80
    // the next item sits at x = 86, however long the text is.
    if (width > 0) ImGui::SameLine(start + width);
}

// The label is also ImGui's identifier and the noted name, so two equal labels in one window
// clash, and ItemRect reports the later one.
bool DebugGui::Button(const char* label) {
    UseText(label);
    if (!S().open) return false;
    const bool pressed = ImGui::Button(label);
    NoteItem(label);
    return pressed;
}

bool DebugGui::InputText(const char* name, std::string& text, float width) {
    UseText(text);
    if (!S().open) return false;
    if (width > 0) ImGui::SetNextItemWidth(width);
    // ImGui hides text after "##" and uses it only as identifier: "filter" becomes "##filter". The
    // rectangle is still noted under the plain name.
    const std::string id = std::string("##") + name;
    const bool changed = ImGui::InputText(id.c_str(), &text);
    NoteItem(name);
    return changed;
}

// Reads the rectangle of ImGui's most recent item, so call it straight after the widget. A name
// noted twice in a frame keeps the later rectangle.
void DebugGui::NoteItem(std::string name) {
    if (!S().open) return;
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    S().items[std::move(name)] = Rect{a.x, a.y, b.x - a.x, b.y - a.y};
}

// Belongs between ImGui's Begin and End of the window meant, since it measures the current one.
void DebugGui::NoteWindow(std::string name) {
    if (!S().open) return;
    const ImVec2 a = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    S().items[std::move(name)] = Rect{a.x, a.y, size.x, size.y};
}

std::optional<Rect> DebugGui::ItemRect(std::string_view name) {
    const auto& items = S().lastItems;
    auto it = items.find(std::string(name));
    if (it == items.end()) return std::nullopt;
    return it->second;
}

// Flips y back from ImGui's direction: a rectangle at (10, 20) sized 100 by 20 on a screen 720
// high gives (60, 690).
std::optional<Vector2> DebugGui::ItemPoint(std::string_view name) {
    auto r = ItemRect(name);
    if (!r) return std::nullopt;
    return Vector2(r->x + r->width / 2, static_cast<float>(Screen::height()) - (r->y + r->height / 2));
}

bool DebugGui::WantsTextInput() {
    State& s = S();
    if (!s.context) return false;
    ImGui::SetCurrentContext(s.context);
    // ImGui updates this flag in NewFrame, so a field that gains focus during a frame shows here
    // from the next.
    return ImGui::GetIO().WantTextInput;
}

int64_t DebugGui::framesDrawn() { return S().frames; }
int DebugGui::extraGlyphCount() { return S().font.extraGlyphs(); }

void DebugGui::Reset() {
    State& s = S();
    if (s.context) {
        ImGui::SetCurrentContext(s.context);
        // Ended without Render, because the draw data would go away with the context anyway.
        if (s.open) ImGui::EndFrame();
        ImGui::DestroyContext(s.context);
    }
    // With a null context DrawOver does nothing, and the next Frame creates a fresh one.
    s.context = nullptr;
    s.open = false;
    s.drawnFrame = -1;
    s.frames = 0;
    s.font.Clear();
    s.items.clear();
    s.lastItems.clear();
}

}  // namespace quendra
