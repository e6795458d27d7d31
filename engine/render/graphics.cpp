// The render step, frame requests, the window and image copies.
#include "engine/render/graphics.h"

#include <algorithm>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/pointer_input.h"
#include "engine/core/world.h"
#include "engine/render/cpu_shader.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/material.h"
#include "engine/render/render_texture.h"

namespace quendra {
namespace {

// Keeps the process-wide drawing state and produces pictures from it for frame requests, the
// window and direct calls. Step is registered with the world once and returns early unless there
// is a window, a waiting request or a camera with a target. Otherwise it draws the targets, then
// the screen with its overlay, answers the requests and presents the window. DrawNow takes the
// same drawing path outside the step, while PumpWindowEvents turns window events into input state
// and carries some releases over to its next call.
struct State {
    std::unique_ptr<FrameRenderer> renderer;
    std::unique_ptr<RenderDevice> surface;  // off-screen, the screen's size
    std::unique_ptr<RenderDevice> window;
    std::vector<std::function<void(const RgbaImage&)>> requests;
    int64_t frames = 0;
    bool installed = false;
    // Pointer state of the window between frames.
    bool releasePending = false;
    std::vector<Touch> touches;
    std::vector<int> endedFingers;
    std::function<void(RenderDevice&)> overlay;
};
State& S() {
    static State s;
    return s;
}

FrameRenderer& Renderer() {
    State& s = S();
    // Created on first use, also after Reset, which destroys the old one; a reference kept across
    // Reset dangles.
    if (!s.renderer) s.renderer = std::make_unique<FrameRenderer>();
    return *s.renderer;
}

RenderDevice* Surface() {
    State& s = S();
    const int w = Screen::width(), h = Screen::height();
    // A surface of the wrong size is dropped and made anew, so pictures follow a change of the
    // screen's size. When creation fails the result is null, and the next call tries again.
    if (s.surface && (s.surface->width() != w || s.surface->height() != h)) s.surface.reset();
    if (!s.surface) {
        std::string error;
        s.surface = RenderDevice::Offscreen(w, h, &error);
        if (!s.surface) Log::Error("renderer: " + error);
    }
    return s.surface.get();
}

void Step() {
    State& s = S();
    const bool screen = s.window || !s.requests.empty();
    const bool targets = FrameRenderer::HasTargets();
    if (!screen && !targets) return;
    FrameRenderer& r = Renderer();
    // Targets come before the screen, so a screen camera that shows one of these textures gets
    // this frame's content.
    if (targets) r.RenderTargets();
    if (!screen) return;
    RenderDevice* device = s.window ? s.window.get() : Surface();
    if (!device) {
        s.requests.clear();
        return;
    }
    r.Render(*device);
    if (s.overlay) s.overlay(*device);
    // Now and then, let go of copies and uploads of textures nobody holds any more.
    if (++s.frames % 300 == 0) {
        // Runs on every 300th screen picture. The renderer lets go of its shaded copies first, so
        // textures that only those copies held can then be released by the device too.
        r.ForgetUnused();
        device->ReleaseUnusedTextures();
    }
    if (!s.requests.empty()) {
        const RgbaImage pixels = device->ReadPixels();
        // The list is moved out before any callback runs. A callback may call RequestFrame itself:
        // that request lands in the emptied list and waits for a later frame instead of changing
        // the vector being walked.
        auto requests = std::move(s.requests);
        s.requests.clear();
        for (auto& done : requests) done(pixels);
    }
    if (s.window) s.window->Present();
}

}  // namespace

void Graphics::Blit(const Texture2D& source, RenderTexture& destination, const Material* material, int pass) {
    RgbaImage out = destination.image();
    // A destination without a size yet takes the source's.
    if (out.width <= 0 || out.height <= 0) out = {source.width(), source.height(), {}};
    const RgbaImage in = source.image();
    // RunShaderPass answering false leads to the same plain scaled copy as having no material.
    if (!material || !RunShaderPass(in, out, *material, pass))
        out = ResizeImage(in, out.width, out.height, source.filterMode == FilterMode::Bilinear);
    (void)destination.SetImage(std::move(out));
}

void Graphics::RequestFrame(std::function<void(const RgbaImage&)> done) {
    InstallRenderStep();
    S().requests.push_back(std::move(done));
}

// Draws at once, without answering waiting requests or presenting the window. The picture counts
// in framesDrawn, and the result is an empty image when no device can be made.
RgbaImage Graphics::DrawNow() {
    FrameRenderer& r = Renderer();
    if (FrameRenderer::HasTargets()) r.RenderTargets();
    RenderDevice* device = S().window ? S().window.get() : Surface();
    if (!device) return {};
    r.Render(*device);
    if (S().overlay) S().overlay(*device);
    ++S().frames;
    return device->ReadPixels();
}

bool Graphics::OpenWindow(const std::string& title, std::string* error) {
    State& s = S();
    // A second call keeps the existing window and ignores the new title.
    if (s.window) return true;
    s.window = RenderDevice::Window(Screen::width(), Screen::height(), title, error);
    if (!s.window) return false;
    InstallRenderStep();
    return true;
}

void Graphics::CloseWindow() { S().window.reset(); }
bool Graphics::windowOpen() { return S().window != nullptr; }

bool Graphics::PumpWindowEvents() {
    State& s = S();
    if (!s.window) return false;
    // A release that came with its press in one batch waits a frame, so the press is seen.
    if (s.releasePending) {
        // This is the release held back by the previous call. It is applied before new events are
        // read, so a fresh press in this batch comes after it.
        Input::ReleaseMouse(0);
        s.releasePending = false;
    }
    // Touches that ended last frame are gone now; the others stand still until they move.
    std::erase_if(s.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    // A tap that starts and ends within one batch is reported as Began in this call, Ended in the
    // next, and is removed in the one after.
    for (Touch& t : s.touches) {
        const bool ending = std::find(s.endedFingers.begin(), s.endedFingers.end(), t.fingerId) != s.endedFingers.end();
        t.phase = ending ? TouchPhase::Ended : TouchPhase::Stationary;
    }
    s.endedFingers.clear();
    bool open = true;
    bool pressedNow = false;
    for (const WindowEvent& e : s.window->PollEvents()) {
        switch (e.kind) {
            // Only noted here; the window is destroyed after the loop, once its events have been
            // handled.
            case WindowEvent::Kind::Quit: open = false; break;
            case WindowEvent::Kind::MouseMove: Input::SetMousePosition({e.x, e.y, 0}); break;
            case WindowEvent::Kind::MouseDown:
                Input::SetMousePosition({e.x, e.y, 0});
                if (e.button == 0) {
                    Input::PressMouse(0);
                    pressedNow = true;
                }
                break;
            case WindowEvent::Kind::MouseUp:
                Input::SetMousePosition({e.x, e.y, 0});
                // Other buttons move the pointer but never press or release anything.
                if (e.button != 0) break;
                if (pressedNow) {
                    s.releasePending = true;
                } else {
                    Input::ReleaseMouse(0);
                }
                break;
            case WindowEvent::Kind::TouchDown:
                s.touches.push_back({static_cast<int>(e.finger), {e.x, e.y}, TouchPhase::Began});
                break;
            case WindowEvent::Kind::TouchMove:
            case WindowEvent::Kind::TouchUp:
                // A touch that began in this batch stays Began even when it also moves; only its
                // position is updated.
                for (Touch& t : s.touches)
                    if (t.fingerId == static_cast<int>(e.finger)) {
                        t.position = {e.x, e.y};
                        // A touch that began this frame ends in the next one, so its start is seen.
                        if (e.kind == WindowEvent::Kind::TouchUp && t.phase == TouchPhase::Began)
                            s.endedFingers.push_back(t.fingerId);
                        else if (e.kind == WindowEvent::Kind::TouchUp)
                            t.phase = TouchPhase::Ended;
                        else if (t.phase != TouchPhase::Began)
                            t.phase = TouchPhase::Moved;
                    }
                break;
            case WindowEvent::Kind::Wheel: PointerInput::Scroll(e.y); break;
            case WindowEvent::Kind::KeyDown: Input::PressKey(e.text); break;
            case WindowEvent::Kind::KeyUp: Input::ReleaseKey(e.text); break;
            case WindowEvent::Kind::Text: Input::AddInputString(e.text); break;
        }
    }
    Input::SetTouches(s.touches);
    if (!open) s.window.reset();
    return open;
}

FrameRenderer& Graphics::frameRenderer() { return Renderer(); }
int64_t Graphics::framesDrawn() { return S().frames; }

void Graphics::SetOverlay(std::function<void(RenderDevice&)> draw) { S().overlay = std::move(draw); }

void Graphics::InstallRenderStep() {
    // The flag outlives Reset, so Step is registered once per process.
    if (S().installed) return;
    S().installed = true;
    World::SetRenderStep(Step);
}

// Clears the drawing and pointer state but leaves the overlay and the installed flag as they are.
void Graphics::Reset() {
    State& s = S();
    s.requests.clear();
    s.window.reset();
    s.surface.reset();
    s.renderer.reset();
    s.frames = 0;
    s.releasePending = false;
    s.touches.clear();
    s.endedFingers.clear();
}

}  // namespace quendra
