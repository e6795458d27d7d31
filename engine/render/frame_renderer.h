// The frame renderer: turns what every camera sees into draw items, in the engine's order, and
// draws them on a render device.
//
// Cameras draw by depth. An object with a UICamera and no Camera is an interface camera of depth 0
// that sees its own layer and clears nothing. Within a camera, items sort by queue group (queues up
// to 2500 before the transparent ones), then sorting layer, sorting order, render queue; ties keep
// the collection order, interface widgets before renderers. Widgets come panel by panel in the
// toolkit's panel order, each in its draw call's render queue with its panel's sorting order, clipped
// to the soft-clip rectangles above it (hard edges), with the panels' alpha multiplied in. Panels
// are culled by their own object's layer; renderers by theirs.
//
// Nothing here runs unless a picture is asked for: the frame loop does not call it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/glyph_cache.h"
#include "engine/render/render_device.h"

namespace quendra {

class Material;
class UIPanel;
class UIWidget;
class Renderer;
struct CpuShader;

struct CameraPass {
    CameraClearFlags clear = CameraClearFlags::Depth;
    Color background = Color::black();
    std::vector<ImageEffect*> effects;
    std::shared_ptr<Texture2D> target;
    std::vector<DrawItem> items;  // in drawing order, neighbours with the same state merged
};

class FrameRenderer {
public:
    FrameRenderer();
    ~FrameRenderer();

    // Draws the frame: every camera's pass, effects and targets included.
    void Render(RenderDevice& device);
    // The passes for a frame of that size, without drawing (the bench replays them).
    std::vector<CameraPass> Collect(int width, int height);
    void Submit(RenderDevice& device, const std::vector<CameraPass>& passes);

    // How a texture name in content (a UI texture's, an atlas's) becomes pixels; by default the
    // built-in resource of that path. Answers are kept until ForgetTextures.
    using TextureResolver = std::function<std::shared_ptr<Texture2D>(std::string_view name)>;
    void SetTextureResolver(TextureResolver resolver);
    void ForgetTextures();
    std::shared_ptr<Texture2D> TextureNamed(const std::string& name);
    // The texture as the shader shows it (a grey copy, a circle cut out), kept while it is unchanged.
    std::shared_ptr<Texture2D> Shaded(const std::shared_ptr<Texture2D>& texture, const CpuShader& shader,
                                      const Material* material);

    GlyphCache& glyphs() { return glyphs_; }

private:
    struct Affine {
        float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
        void Apply(float x, float y, float& ox, float& oy) const {
            ox = a * x + b * y + tx;
            oy = c * x + d * y + ty;
        }
    };
    struct Keyed {
        int group, layer, order, queue, seq;
        DrawItem item;
    };
    struct Builder;

    void CollectUI(Builder& b);
    void CollectRenderers(Builder& b);
    void EmitWidget(Builder& b, UIWidget& w, const Affine& m, const ClipRect& clip, int order, int queue);
    void EmitLabel(Builder& b, UIWidget& w, const Affine& m, const ClipRect& clip, int order, int queue);

    TextureResolver resolver_;
    std::map<std::string, std::shared_ptr<Texture2D>, std::less<>> textures_;
    struct ShadedCopy {
        std::weak_ptr<Texture2D> source;
        uint64_t revision = 0;
        std::shared_ptr<Texture2D> copy;
    };
    std::map<std::tuple<const Texture2D*, std::string, std::string>, ShadedCopy> shaded_;
    GlyphCache glyphs_;
    std::shared_ptr<Texture2D> particleDot_;
};

}  // namespace quendra
