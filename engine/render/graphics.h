// Graphics: the frame's pictures and image copies. Nothing is drawn unless a picture is asked for:
// a frame request (a screenshot), an open window, or a camera with a target texture. Then the
// world's render step draws the frame (after OnGUI, before the end-of-frame routines) with the one
// frame renderer, on an off-screen surface of the screen's size or in the window.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/render/png_codec.h"

namespace quendra {

class FrameRenderer;
class Material;
class RenderDevice;
class RenderTexture;
class Texture2D;

class Graphics {
public:
    // Draws `source` into `destination` at the destination's size: with a material and a pass its
    // shader has, through that pass; otherwise a copy, scaled by the source's filter mode.
    static void Blit(const Texture2D& source, RenderTexture& destination, const Material* material = nullptr,
                     int pass = -1);

    // `done` gets the picture of the frame being run (drawn at its render step), or of the next
    // frame when asked outside one.
    static void RequestFrame(std::function<void(const RgbaImage&)> done);
    // Draws what the cameras see now, at the screen's size, and answers the pixels.
    static RgbaImage DrawNow();

    // A desktop window of the screen's size that shows every frame from now on; false with the
    // reason when there is no display.
    static bool OpenWindow(const std::string& title, std::string* error = nullptr);
    static void CloseWindow();
    static bool windowOpen();
    // Hands the window's pointer input to Input (call before a frame). False once the window was
    // closed by its user.
    static bool PumpWindowEvents();

    static FrameRenderer& frameRenderer();
    // Screen pictures drawn so far (targets not counted).
    static int64_t framesDrawn();

    // Drawn over every screen picture after the cameras (the debug drawing pass); one at a time.
    static void SetOverlay(std::function<void(RenderDevice&)> draw);

    // Makes the world run the render step (idempotent).
    static void InstallRenderStep();
    // Drops the surface, the window, requests and cached glyphs (tests).
    static void Reset();
};

}  // namespace quendra
