// Shaders as the renderer runs them: on the CPU, by the name a material or widget gives. A shader
// may recolour the texture it draws (grey, a circular mask), blend additively, and have image
// passes that Blit runs (the camera blur's downsample and two blur directions). A name nobody
// defined draws as the default shader, with one warning per name.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/png_codec.h"

namespace quendra {

class Material;

enum class BlendMode { Alpha, Additive };

struct CpuShader {
    using Shade = std::function<void(RgbaImage& pixels, const Material* material)>;
    using PropertyKey = std::function<std::string(const Material* material)>;
    using Pass = std::function<void(const RgbaImage& source, RgbaImage& destination, const Material* material)>;

    std::string name;
    BlendMode blend = BlendMode::Alpha;
    // Recolours a copy of the drawn texture; empty draws the texture as it is.
    Shade shade;
    // The material properties `shade` reads, as a key (shaded copies are kept per key).
    PropertyKey propertyKey;
    // Image passes for Blit: source → destination at the destination's size.
    std::vector<Pass> passes;
};

class CpuShaders {
public:
    static const CpuShader& Default();
    // The shader of that name, else the default (warned once per name).
    static const CpuShader& Find(std::string_view name);
    static bool Known(std::string_view name);
    static void Register(CpuShader shader);
    // Names warned about so far (tests).
    static const std::vector<std::string>& warnedNames();
    static void ForgetWarnings();
};

// Scaling to width × height, bilinear or nearest.
RgbaImage ResizeImage(const RgbaImage& source, int width, int height, bool bilinear = true);
// Runs pass `pass` of the material's shader from `source` into `destination` (at the destination's
// size); false when the shader has no such pass.
bool RunShaderPass(const RgbaImage& source, RgbaImage& destination, const Material& material, int pass);

}  // namespace quendra
