// The drawing surface, on SDL2's renderer: off-screen, its software renderer into a surface (no
// display needed), or a desktop window drawn by the same software renderer, so a window shows
// exactly the off-screen frame. Draw items are triangles in screen pixels (y down) with texture
// coordinates from the texture's top-left; textures are uploaded on first use and again when their
// pixels change.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/cpu_shader.h"
#include "engine/render/png_codec.h"

namespace quendra {

class Texture2D;

struct DrawVertex {
    float x = 0, y = 0;
    uint8_t r = 255, g = 255, b = 255, a = 255;
    float u = 0, v = 0;
};

struct ClipRect {
    bool on = false;
    int x = 0, y = 0, w = 0, h = 0;
};

struct DrawItem {
    std::shared_ptr<Texture2D> texture;  // null: flat colour
    BlendMode blend = BlendMode::Alpha;
    ClipRect clip;
    std::vector<DrawVertex> vertices;
    std::vector<int> indices;  // three per triangle
};

// Input from a window: pointers in screen pixels from the bottom-left corner (the engine's input),
// keys by the engine's key names, typed text in UTF-8.
struct WindowEvent {
    enum class Kind { Quit, MouseMove, MouseDown, MouseUp, TouchDown, TouchMove, TouchUp, Wheel, KeyDown, KeyUp, Text };
    Kind kind = Kind::Quit;
    float x = 0, y = 0;  // Wheel: y is the amount
    int button = 0;  // mouse: 0 left, 1 right, 2 middle
    int64_t finger = 0;
    std::string text;  // KeyDown/KeyUp: the key's name; Text: what was typed
};

class RenderDevice {
public:
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    // Null with the reason in `error` when SDL cannot make it (a window needs a display).
    static std::unique_ptr<RenderDevice> Offscreen(int width, int height, std::string* error = nullptr);
    static std::unique_ptr<RenderDevice> Window(int width, int height, const std::string& title, std::string* error = nullptr);

    int width() const { return width_; }
    int height() const { return height_; }
    bool windowed() const { return window_ != nullptr; }

    void Clear(Color c);
    void Draw(const DrawItem& item);

    // Replaces the frame's pixels with an image of the frame's size (a camera's effect result).
    void PutImage(const RgbaImage& image);

    // The pixels drawn so far.
    RgbaImage ReadPixels();
    // Shows the frame in the window (nothing off-screen).
    void Present();
    std::vector<WindowEvent> PollEvents();

    // Drops uploaded copies of textures nobody holds any more.
    void ReleaseUnusedTextures();
    int uploadedTextureCount() const;

    struct Impl;

private:
    RenderDevice() = default;
    std::unique_ptr<Impl> impl_;
    void* window_ = nullptr;
    int width_ = 0, height_ = 0;
};

}  // namespace quendra
