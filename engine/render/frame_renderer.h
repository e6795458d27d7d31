// The frame renderer: turns what every camera sees into draw items, in the engine's order, and
// draws them on a render device.
//
// Cameras draw by depth (then age); a UICamera without a Camera counts as an interface camera of
// depth 0 that sees its own object's layer and clears nothing. Within a camera, items sort by queue
// group (queues up to 2500 before the transparent ones), then sorting layer, sorting order and
// render queue; ties keep the collection order, interface widgets before renderers. Widgets come
// panel by panel in the toolkit's order, each in its draw call's render queue with its panel's
// sorting order, clipped to the soft-clip rectangles of its panel and the panels above (hard edges),
// with the panels' alpha multiplied in. Panels are culled by their own object's layer, renderers by
// theirs.
//
// Nothing here runs unless a picture is asked for (engine/render/graphics.h).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/glyph_cache.h"
#include "engine/render/render_device.h"

namespace quendra {

class ImageEffect;
class Material;
class Transform;
class UICamera;
struct CpuShader;

// One camera's view of the scene.
struct CameraView {
    Camera* camera = nullptr;       // null for a UICamera standing in for one
    const UICamera* ui = nullptr;   // that UICamera
    Transform* transform = nullptr;
    float depth = 0;
    int cullingMask = -1;
    CameraClearFlags clear = CameraClearFlags::Depth;
    Color background = Color::black();
    bool interface = false;
    float orthographicSize = 5;
};

struct CameraPass {
    CameraView view;
    std::vector<ImageEffect*> effects;
    std::vector<DrawItem> items;  // in drawing order, neighbours with the same state merged
};

class FrameRenderer {
public:
    FrameRenderer();
    ~FrameRenderer();
    FrameRenderer(const FrameRenderer&) = delete;
    FrameRenderer& operator=(const FrameRenderer&) = delete;

    // Draws the screen's cameras (those without a target texture), effects included.
    void Render(RenderDevice& device);
    // Draws every camera that has a target texture into it.
    void RenderTargets();
    static bool HasTargets();

    // The screen's passes for a picture of that size, without drawing (the bench replays them).
    std::vector<CameraPass> Collect(int width, int height);
    void Submit(RenderDevice& device, const std::vector<CameraPass>& passes);

    // The texture as the shader shows it (a grey copy, a circle cut out), kept while it is unchanged.
    std::shared_ptr<Texture2D> Shaded(const std::shared_ptr<Texture2D>& texture, const CpuShader& shader,
                                      const Material* material);
    GlyphCache& glyphs() { return glyphs_; }
    // Drops shaded copies and uploaded textures nobody holds.
    void ForgetUnused();

private:
    CameraPass CollectView(const CameraView& view, int width, int height);
    void Draw(RenderDevice& device, const CameraPass& pass);

    struct ShadedCopy {
        std::weak_ptr<Texture2D> source;
        uint64_t revision = 0;
        std::shared_ptr<Texture2D> copy;
    };
    std::map<std::tuple<const Texture2D*, std::string, std::string>, ShadedCopy> shaded_;
    GlyphCache glyphs_;
    std::map<std::pair<int, int>, std::unique_ptr<RenderDevice>> targetDevices_;
};

}  // namespace quendra
