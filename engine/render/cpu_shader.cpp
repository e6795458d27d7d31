// The CPU shaders the content names, and image scaling for Blit.
#include "engine/render/cpu_shader.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/log.h"
#include "engine/render/material.h"

namespace quendra {
namespace {

// Image work here runs on 8-bit RGBA pixels: shades recolour an image in place, passes read one
// image and write another, and a registry finds both by shader name. Passes and bilinear resizing
// share one sampler, do their sums in floats and come back to bytes through this clamp and
// rounding, where 127.5 becomes 128 and anything above 255 stays 255. The registry is built on
// first use and holds the built-in shaders, later registrations and the names already warned
// about.
uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

void Grey(RgbaImage& img, const Material*) {
    for (size_t i = 0; i + 3 < img.rgba.size(); i += 4) {
        uint8_t* p = &img.rgba[i];
        // The weights add up to 1, so white stays 255 and black stays 0. Alpha is left alone,
        // which keeps the shape of the picture.
        const uint8_t y = Byte(0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2]);
        p[0] = p[1] = p[2] = y;
    }
}

// The circle shader: round icons cut from an atlas. The sprite's rectangle is _WidthRate ×
// _HeightRate of the texture, its left edge at u = _XOffset and its bottom at v = 1 − _YOffset
// (_YOffset counts the sprite's bottom from the texture's top); inside that rectangle the inscribed
// ellipse shows, everything else is transparent. Unset, the rectangle is the whole texture.
float Rate(const Material* m, const char* property) {
    if (!m || !m->HasProperty(property)) return 1;
    return m->GetFloat(property);
}
float Offset(const Material* m, const char* property, float unset) {
    return m && m->HasProperty(property) ? m->GetFloat(property) : unset;
}

void Circle(RgbaImage& img, const Material* m) {
    const float wr = Rate(m, "_WidthRate"), hr = Rate(m, "_HeightRate");
    const float u0 = Offset(m, "_XOffset", 0), v0 = 1.0f - Offset(m, "_YOffset", 1);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            // Rows are stored from the top while v grows upwards, hence the flip. The half pixel
            // measures from pixel centres.
            const float u = (x + 0.5f) / img.width, v = 1.0f - (y + 0.5f) / img.height;
            // Position inside the sprite's rectangle, 0 to 1 across it. A rate of zero or less
            // gives 2, which is outside the ellipse for every pixel, so the whole picture turns
            // transparent.
            const float lu = wr > 0 ? (u - u0) / wr : 2, lv = hr > 0 ? (v - v0) / hr : 2;
            const float dx = lu - 0.5f, dy = lv - 0.5f;
            // 0.25 is the radius 0.5 squared. With both rates 0.5, _XOffset 0.25 and _YOffset 0.75
            // on a 100 × 100 texture, pixel (25, 25) has lu = 0.01 and lv = 0.99; 0.2401 + 0.2401
            // exceeds 0.25, so its alpha becomes 0.
            if (dx * dx + dy * dy > 0.25f) img.rgba[(static_cast<size_t>(y) * img.width + x) * 4 + 3] = 0;
        }
}

// Must name each property Circle reads, with the same unset values. A property missing here would
// let two materials that differ in it share one shaded copy.
std::string CircleKey(const Material* m) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%g,%g,%g,%g", Rate(m, "_WidthRate"), Rate(m, "_HeightRate"), Offset(m, "_XOffset", 0),
                  Offset(m, "_YOffset", 1));
    return buf;
}

// Bilinear sample at a continuous pixel position (pixel centres at +0.5), clamped at the edges.
void Sample(const RgbaImage& img, float fx, float fy, float out[4]) {
    // Moves pixel centres onto whole numbers, so position 0.5 reads pixel 0 exactly. Position 0.2
    // becomes -0.3: x0 is -1 and tx 0.7, and clamping makes both neighbours pixel 0.
    fx -= 0.5f;
    fy -= 0.5f;
    // Floor rather than a bare cast, which would round -0.3 up to 0 and make the blend weight
    // negative.
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const float tx = fx - x0, ty = fy - y0;
    auto at = [&](int x, int y) {
        x = std::clamp(x, 0, img.width - 1);
        y = std::clamp(y, 0, img.height - 1);
        return &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
    };
    const uint8_t *a = at(x0, y0), *b = at(x0 + 1, y0), *c = at(x0, y0 + 1), *d = at(x0 + 1, y0 + 1);
    for (int k = 0; k < 4; ++k)
        out[k] = (a[k] * (1 - tx) + b[k] * tx) * (1 - ty) + (c[k] * (1 - tx) + d[k] * tx) * ty;
}

bool Empty(const RgbaImage& img) { return img.width <= 0 || img.height <= 0 || img.rgba.empty(); }

void Prepare(const RgbaImage& source, RgbaImage& destination) {
    // A size the caller has set is kept, and that is how a pass scales; an unsized destination
    // takes the source's size.
    if (destination.width <= 0 || destination.height <= 0) {
        destination.width = source.width;
        destination.height = source.height;
    }
    destination.rgba.resize(static_cast<size_t>(destination.width) * destination.height * 4);
}

float Spread(const Material* m) { return m ? m->GetFloat("_DownSampleValue") : 0; }

// Pass 0: downsample, four bilinear taps `_DownSampleValue` source pixels around each centre.
void BlurDownsample(const RgbaImage& src, RgbaImage& dst, const Material* m) {
    // Sizing comes before the empty test, so the destination has a buffer matching its size even
    // when there is nothing to read. Past the test both its sides are above zero, and the
    // divisions below hold.
    Prepare(src, dst);
    if (Empty(src)) return;
    const float sx = static_cast<float>(src.width) / dst.width, sy = static_cast<float>(src.height) / dst.height;
    const float d = Spread(m);
    for (int y = 0; y < dst.height; ++y)
        for (int x = 0; x < dst.width; ++x) {
            const float cx = (x + 0.5f) * sx, cy = (y + 0.5f) * sy;
            float acc[4] = {0, 0, 0, 0}, s[4];
            for (int t = 0; t < 4; ++t) {
                // The two low bits of t choose the signs, giving the four diagonal corners around
                // the centre. With a spread of 0 all four taps coincide and this is a plain
                // bilinear resize.
                Sample(src, cx + ((t & 1) ? d : -d), cy + ((t & 2) ? d : -d), s);
                for (int k = 0; k < 4; ++k) acc[k] += s[k] * 0.25f;
            }
            uint8_t* o = &dst.rgba[(static_cast<size_t>(y) * dst.width + x) * 4];
            for (int k = 0; k < 4; ++k) o[k] = Byte(acc[k]);
        }
}

// Passes 1 and 2: a seven-tap Gaussian along one axis, taps `_DownSampleValue` pixels apart.
void BlurAxis(const RgbaImage& src, RgbaImage& dst, const Material* m, bool vertical) {
    // The weights add up to 1, so the blur neither brightens nor darkens. Changed weights must
    // keep that sum.
    static constexpr float kWeights[7] = {0.0205f, 0.0855f, 0.232f, 0.324f, 0.232f, 0.0855f, 0.0205f};
    Prepare(src, dst);
    if (Empty(src)) return;
    const float sx = static_cast<float>(src.width) / dst.width, sy = static_cast<float>(src.height) / dst.height;
    const float step = std::max(Spread(m), 0.0f);
    for (int y = 0; y < dst.height; ++y)
        for (int x = 0; x < dst.width; ++x) {
            const float cx = (x + 0.5f) * sx, cy = (y + 0.5f) * sy;
            float acc[4] = {0, 0, 0, 0}, s[4];
            for (int t = 0; t < 7; ++t) {
                // Offsets run from -3 to +3 steps around the centre. With a step of 2 the taps sit
                // at -6, -4, -2, 0, 2, 4 and 6 source pixels.
                const float off = (t - 3) * step;
                Sample(src, vertical ? cx : cx + off, vertical ? cy + off : cy, s);
                for (int k = 0; k < 4; ++k) acc[k] += s[k] * kWeights[t];
            }
            uint8_t* o = &dst.rgba[(static_cast<size_t>(y) * dst.width + x) * 4];
            for (int k = 0; k < 4; ++k) o[k] = Byte(acc[k]);
        }
}

struct Registry {
    // The transparent comparator lets Find look up a string_view without building a string first.
    std::map<std::string, CpuShader, std::less<>> shaders;
    std::vector<std::string> warned;
    // Held outside the map, so registering another shader under this name changes what Find
    // returns but not Default().
    CpuShader fallback{"Unlit/Transparent Colored", BlendMode::Alpha, {}, {}, {}};
    Registry() {
        // Every shader the engine knows draws; these as the texture times the vertex colour.
        for (const char* plain :
             {"Unlit/Transparent Colored", "Unlit/Transparent", "Unlit/Texture", "Unlit/Color", "Unlit/Transparent Cutout",
              "Standard", "Diffuse", "Mobile/Diffuse", "Sprites/Default", "UI/Default", "Spine/Skeleton",
              "Spine/SkeletonColor", "Spine/SkeletonNew", "Particles/Alpha Blended", "Mobile/Particles/Alpha Blended"})
            Add({plain, BlendMode::Alpha, {}, {}, {}});
        for (const char* add : {"Particles/Additive", "Mobile/Particles/Additive"}) Add({add, BlendMode::Additive, {}, {}, {}});
        for (const char* grey : {"Unlit/Transparent Colored grey", "Unlit/GrayShader"}) Add({grey, BlendMode::Alpha, Grey, {}, {}});
        for (const char* circle : {"Unlit/Circle", "Unlit/Transparent Colored Circle"})
            Add({circle, BlendMode::Alpha, Circle, CircleKey, {}});
        // The position in this list is the pass number RunShaderPass takes: 0 downsamples, 1 blurs
        // vertically, 2 horizontally.
        Add({"SelfShaders/CameraBlur",
             BlendMode::Alpha,
             {},
             {},
             {BlurDownsample, [](const RgbaImage& s, RgbaImage& d, const Material* m) { BlurAxis(s, d, m, true); },
              [](const RgbaImage& s, RgbaImage& d, const Material* m) { BlurAxis(s, d, m, false); }}});
    }
    void Add(CpuShader s) {
        // The name is copied before s is moved from, as it is still needed for the key. An entry
        // already under that name is replaced.
        std::string name = s.name;
        shaders[name] = std::move(s);
    }
};
Registry& Shaders() {
    static Registry r;
    return r;
}
}  // namespace

const CpuShader& CpuShaders::Default() { return Shaders().fallback; }

const CpuShader& CpuShaders::Find(std::string_view name) {
    Registry& r = Shaders();
    if (auto it = r.shaders.find(name); it != r.shaders.end()) return it->second;
    if (std::find(r.warned.begin(), r.warned.end(), name) == r.warned.end()) {
        // Remembering the name before logging is what keeps a shader missing on every draw from
        // filling the log.
        r.warned.emplace_back(name);
        Log::Warning("renderer: no shader \"" + std::string(name) + "\"; drawing with the default shader");
    }
    return r.fallback;
}

// Unlike Find, this neither warns nor falls back, so it suits a plain check.
bool CpuShaders::Known(std::string_view name) { return Shaders().shaders.count(name) > 0; }
void CpuShaders::Register(CpuShader shader) { Shaders().Add(std::move(shader)); }
const std::vector<std::string>& CpuShaders::warnedNames() { return Shaders().warned; }
void CpuShaders::ForgetWarnings() { Shaders().warned.clear(); }

RgbaImage ResizeImage(const RgbaImage& source, int width, int height, bool bilinear) {
    RgbaImage out;
    out.width = std::max(0, width);
    out.height = std::max(0, height);
    // Starts as transparent black, which is also the result for an empty source.
    out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
    if (Empty(source) || out.width == 0 || out.height == 0) return out;
    if (source.width == width && source.height == height) {
        out.rgba = source.rgba;
        return out;
    }
    const float sx = static_cast<float>(source.width) / width, sy = static_cast<float>(source.height) / height;
    float s[4];
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* o = &out.rgba[(static_cast<size_t>(y) * width + x) * 4];
            if (!bilinear) {
                // Takes the source pixel under the centre of the output pixel. From 4 pixels wide
                // to 2, sx is 2 and the outputs read pixels 1 and 3. The min guards against
                // rounding past the last pixel.
                const int fx = std::min(source.width - 1, static_cast<int>((x + 0.5f) * sx));
                const int fy = std::min(source.height - 1, static_cast<int>((y + 0.5f) * sy));
                const uint8_t* p = &source.rgba[(static_cast<size_t>(fy) * source.width + fx) * 4];
                std::copy(p, p + 4, o);
                continue;
            }
            Sample(source, (x + 0.5f) * sx, (y + 0.5f) * sy, s);
            for (int k = 0; k < 4; ++k) o[k] = Byte(s[k]);
        }
    return out;
}

bool RunShaderPass(const RgbaImage& source, RgbaImage& destination, const Material& material, int pass) {
    if (!material.shader()) return false;
    const CpuShader& shader = CpuShaders::Find(material.shader()->name);
    // An unknown shader name gives the fallback, which has no passes, so it ends here too with the
    // destination untouched.
    if (pass < 0 || pass >= static_cast<int>(shader.passes.size())) return false;
    Prepare(source, destination);
    shader.passes[static_cast<size_t>(pass)](source, destination, &material);
    return true;
}

}  // namespace quendra
