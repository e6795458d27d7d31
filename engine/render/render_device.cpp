// SDL2 renderer behind the render device.
#include "engine/render/render_device.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "engine/render/texture2d.h"

namespace quendra {

// Draws batches of triangles through an SDL renderer into a memory surface or a window, and turns
// SDL's input into window events. Offscreen and Window build the device and return it only once
// its renderer exists, so the other methods use the renderer unchecked. Draw takes its SDL texture
// from a cache in Impl, which uploads pixels when they are new or changed; ReleaseUnusedTextures
// drops entries whose source has died. The clip rectangle and a texture's blend mode outlast a
// call, so each drawing path sets what it depends on.
static_assert(sizeof(DrawVertex) == sizeof(SDL_Vertex), "DrawVertex is handed to SDL as it is");
// Draw casts the vertex array to SDL_Vertex without copying. A field added or moved in DrawVertex
// must stop the build here, or SDL would read colours and coordinates from the wrong bytes.
static_assert(offsetof(DrawVertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(DrawVertex, u) == offsetof(SDL_Vertex, tex_coord));

namespace {
// Bytes R, G, B, A in memory on every machine, as our images store them.
constexpr Uint32 kFormat = SDL_PIXELFORMAT_RGBA32;

// The engine's name of a key, or empty for keys nobody reads.
std::string KeyName(SDL_Keycode k) {
    // SDL's codes for these keys are their ASCII characters, so SDLK_a becomes "a" and SDLK_7
    // becomes "7".
    if ((k >= SDLK_a && k <= SDLK_z) || (k >= SDLK_0 && k <= SDLK_9)) return std::string(1, static_cast<char>(k));
    switch (k) {
        case SDLK_BACKSPACE: return "backspace";
        case SDLK_RETURN: return "return";
        case SDLK_KP_ENTER: return "enter";
        case SDLK_TAB: return "tab";
        case SDLK_ESCAPE: return "escape";
        case SDLK_SPACE: return "space";
        case SDLK_DELETE: return "delete";
        case SDLK_INSERT: return "insert";
        case SDLK_HOME: return "home";
        case SDLK_END: return "end";
        case SDLK_PAGEUP: return "page up";
        case SDLK_PAGEDOWN: return "page down";
        case SDLK_LEFT: return "left";
        case SDLK_RIGHT: return "right";
        case SDLK_UP: return "up";
        case SDLK_DOWN: return "down";
        case SDLK_LCTRL: return "left ctrl";
        case SDLK_RCTRL: return "right ctrl";
        case SDLK_LSHIFT: return "left shift";
        case SDLK_RSHIFT: return "right shift";
        case SDLK_LALT: return "left alt";
        case SDLK_RALT: return "right alt";
        // The empty name makes PollEvents drop the key event.
        default: return {};
    }
}
}  // namespace

// Owns every SDL handle of the device. The factories set either surface or window, not both;
// PutImage and Present tell the two kinds of device apart by that.
struct RenderDevice::Impl {
    SDL_Surface* surface = nullptr;  // off-screen target
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    struct Uploaded {
        // Weak, so the cache does not keep a texture alive. It also exposes an entry whose address
        // now belongs to a different texture.
        std::weak_ptr<Texture2D> source;
        uint64_t revision = 0;
        int w = 0, h = 0;
        SDL_Texture* texture = nullptr;
    };
    // The key may outlive its texture, so it serves for lookup only and must not be dereferenced.
    std::unordered_map<const Texture2D*, Uploaded> textures;

    // The order matters: textures belong to the renderer, and the renderer draws into the window
    // or surface, so each goes before what it relies on. The null checks let a half-built device
    // from a failed factory be destroyed too.
    ~Impl() {
        for (auto& [_, u] : textures)
            if (u.texture) SDL_DestroyTexture(u.texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (surface) SDL_FreeSurface(surface);
    }

    static SDL_Texture* Filtered(SDL_Texture* texture, const Texture2D& t) {
        // Set on cached textures as well as new ones, so a changed filter mode shows without
        // another upload.
        SDL_SetTextureScaleMode(texture, t.filterMode == FilterMode::Bilinear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        return texture;
    }

    // Returns the SDL copy of a texture, or null when there is nothing to draw from. An unchanged
    // texture is reused; one with a new revision but the same size gets its pixels refreshed in
    // place; another size or another source at the same address means a new SDL texture. So a
    // 64x64 texture going from revision 3 to 4 keeps its SDL texture, and one resized to 128x64
    // does not.
    SDL_Texture* TextureFor(const std::shared_ptr<Texture2D>& t) {
        if (!t || t->width() <= 0 || t->height() <= 0) return nullptr;
        Uploaded& u = textures[t.get()];
        if (u.texture && u.source.lock() == t && u.revision == t->revision() && u.w == t->width() && u.h == t->height())
            return Filtered(u.texture, *t);
        if (u.texture && (u.w != t->width() || u.h != t->height() || u.source.lock() != t)) {
            SDL_DestroyTexture(u.texture);
            u.texture = nullptr;
        }
        if (!u.texture) {
            u.texture = SDL_CreateTexture(renderer, kFormat, SDL_TEXTUREACCESS_STATIC, t->width(), t->height());
            // The entry stays with a null texture, so the next draw tries again.
            if (!u.texture) return nullptr;
            SDL_SetTextureBlendMode(u.texture, SDL_BLENDMODE_BLEND);
        }
        SDL_UpdateTexture(u.texture, nullptr, t->rgba().data(), t->width() * 4);
        u.source = t;
        u.revision = t->revision();
        u.w = t->width();
        u.h = t->height();
        return Filtered(u.texture, *t);
    }

    RgbaImage Read(int w, int h) {
        RgbaImage img;
        img.width = w;
        img.height = h;
        img.rgba.assign(static_cast<size_t>(w) * h * 4, 0);
        // The null rectangle reads the whole target, converted to our byte order with rows packed
        // at w * 4 bytes.
        SDL_RenderReadPixels(renderer, nullptr, kFormat, img.rgba.data(), w * 4);
        return img;
    }
};

// Defined here because Impl is incomplete in the header, and unique_ptr needs the full type to
// delete it.
RenderDevice::~RenderDevice() = default;

std::unique_ptr<RenderDevice> RenderDevice::Offscreen(int width, int height, std::string* error) {
    // Widened to 64 bits before multiplying, so 65536x65536 cannot wrap round to a small number.
    // 8192x8192 is just allowed; 8193x8192 is refused.
    if (width <= 0 || height <= 0 || static_cast<int64_t>(width) * height > kMaxImagePixels) {
        if (error) *error = "bad frame size " + std::to_string(width) + "x" + std::to_string(height);
        return nullptr;
    }
    // The constructor is private, which make_unique cannot reach.
    std::unique_ptr<RenderDevice> d(new RenderDevice());
    d->impl_ = std::make_unique<Impl>();
    d->width_ = width;
    d->height_ = height;
    d->impl_->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kFormat);
    if (d->impl_->surface) d->impl_->renderer = SDL_CreateSoftwareRenderer(d->impl_->surface);
    // Covers both failures: without a surface the renderer was never attempted and is still null.
    if (!d->impl_->renderer) {
        if (error) *error = std::string("cannot make an off-screen renderer: ") + SDL_GetError();
        return nullptr;
    }
    // Used for triangles without a texture; textured ones blend by their texture's own mode.
    SDL_SetRenderDrawBlendMode(d->impl_->renderer, SDL_BLENDMODE_BLEND);
    d->Clear(Color::black());
    return d;
}

std::unique_ptr<RenderDevice> RenderDevice::Window(int width, int height, const std::string& title, std::string* error) {
    if (width <= 0 || height <= 0) {
        if (error) *error = "bad window size";
        return nullptr;
    }
    // Once up, SDL's video stays up for the process: quitting it unloads the window system's
    // libraries with what they still hold, and a later window would start it again anyway.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    // With no display SDL falls back to its "offscreen" driver: a window nobody can see. Only a
    // driver asked for by name (SDL_VIDEODRIVER) may be one of those.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // With the variable unset, "offscreen" is refused; with SDL_VIDEODRIVER=dummy, "dummy" is
    // accepted.
    if ((driver == "offscreen" || driver == "dummy") && !(asked && driver == asked)) {
        // SDL counts initialisations, so this gives back only the one made above and leaves an
        // earlier window's video running.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        if (error) *error = "cannot open a window: no display (set DISPLAY)";
        return nullptr;
    }
    std::unique_ptr<RenderDevice> d(new RenderDevice());
    d->impl_ = std::make_unique<Impl>();
    d->width_ = width;
    d->height_ = height;
    d->impl_->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
    // The software renderer here too: the window shows the very pixels an off-screen frame has.
    if (d->impl_->window) d->impl_->renderer = SDL_CreateRenderer(d->impl_->window, -1, SDL_RENDERER_SOFTWARE);
    if (!d->impl_->renderer) {
        if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    d->window_ = d->impl_->window;
    SDL_SetRenderDrawBlendMode(d->impl_->renderer, SDL_BLENDMODE_BLEND);
    d->Clear(Color::black());
    return d;
}

void RenderDevice::Clear(Color c) {
    // Adding a half rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128. Clamping first keeps
    // out-of-range colours from overflowing the cast.
    auto b = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    SDL_RenderSetClipRect(impl_->renderer, nullptr);
    SDL_SetRenderDrawColor(impl_->renderer, b(c.r), b(c.g), b(c.b), b(c.a));
    SDL_RenderClear(impl_->renderer);
}

void RenderDevice::Draw(const DrawItem& item) {
    if (item.vertices.empty() || item.indices.empty()) return;
    SDL_Texture* tex = impl_->TextureFor(item.texture);
    // An item whose texture cannot be made is skipped; going on with null would draw it as flat
    // colour.
    if (item.texture && !tex) return;
    const SDL_BlendMode mode = item.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
    // Set for every draw, because items with different blend modes can share one cached texture.
    if (tex) SDL_SetTextureBlendMode(tex, mode);
    if (item.clip.on) {
        // An empty clip that is on hides the whole item, unlike a clip that is off.
        if (item.clip.w <= 0 || item.clip.h <= 0) return;
        SDL_Rect r{item.clip.x, item.clip.y, item.clip.w, item.clip.h};
        SDL_RenderSetClipRect(impl_->renderer, &r);
    } else {
        SDL_RenderSetClipRect(impl_->renderer, nullptr);
    }
    SDL_RenderGeometry(impl_->renderer, tex, reinterpret_cast<const SDL_Vertex*>(item.vertices.data()),
                       static_cast<int>(item.vertices.size()), item.indices.data(), static_cast<int>(item.indices.size()));
}

// Ignores an image of another size. The pixel vector must hold width * height * 4 bytes, as the
// copies below read that much.
void RenderDevice::PutImage(const RgbaImage& image) {
    if (image.width != width_ || image.height != height_) return;
    if (impl_->surface) {
        // The off-screen frame is our own surface: write it directly.
        SDL_LockSurface(impl_->surface);
        // Copied row by row because the surface's pitch may be wider than width * 4.
        for (int y = 0; y < height_; ++y)
            std::memcpy(static_cast<uint8_t*>(impl_->surface->pixels) + static_cast<size_t>(y) * impl_->surface->pitch,
                        image.rgba.data() + static_cast<size_t>(y) * width_ * 4, static_cast<size_t>(width_) * 4);
        SDL_UnlockSurface(impl_->surface);
        return;
    }
    SDL_Texture* t = SDL_CreateTexture(impl_->renderer, kFormat, SDL_TEXTUREACCESS_STATIC, width_, height_);
    if (!t) return;
    SDL_UpdateTexture(t, nullptr, image.rgba.data(), width_ * 4);
    // Without blending the image's alpha replaces the frame instead of mixing with it; the clip is
    // lifted so that all of it is covered.
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_RenderSetClipRect(impl_->renderer, nullptr);
    SDL_RenderCopy(impl_->renderer, t, nullptr, nullptr);
    SDL_DestroyTexture(t);
}

RgbaImage RenderDevice::ReadPixels() { return impl_->Read(width_, height_); }

void RenderDevice::Present() {
    if (impl_->window) SDL_RenderPresent(impl_->renderer);
}

// Drains SDL's queue into engine events. A `continue` inside the switch goes on to the next SDL
// event and so drops the current one. Since a fresh WindowEvent has kind Quit, each case must
// either set the kind or continue.
std::vector<WindowEvent> RenderDevice::PollEvents() {
    std::vector<WindowEvent> out;
    if (!impl_->window) return out;
    SDL_Event e;
    const float h = static_cast<float>(height_), w = static_cast<float>(width_);
    while (SDL_PollEvent(&e)) {
        WindowEvent ev;
        switch (e.type) {
            case SDL_QUIT: ev.kind = WindowEvent::Kind::Quit; break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) continue;  // touches come as fingers
                // SDL counts y down from the top, the engine up from the bottom: in a window 720
                // high, y 100 becomes 620.
                ev = {WindowEvent::Kind::MouseMove, static_cast<float>(e.motion.x), h - static_cast<float>(e.motion.y), 0, 0, {}};
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID) continue;
                // Every button other than left and right is reported as 2.
                const int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
                ev = {e.type == SDL_MOUSEBUTTONDOWN ? WindowEvent::Kind::MouseDown : WindowEvent::Kind::MouseUp,
                      static_cast<float>(e.button.x), h - static_cast<float>(e.button.y), button, 0, {}};
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                // Finger positions come as fractions of the window, so they are scaled before the
                // flip: 0.25 down a height of 720 gives 720 - 180 = 540.
                ev = {e.type == SDL_FINGERDOWN   ? WindowEvent::Kind::TouchDown
                      : e.type == SDL_FINGERUP ? WindowEvent::Kind::TouchUp
                                               : WindowEvent::Kind::TouchMove,
                      e.tfinger.x * w, h - e.tfinger.y * h, 0, static_cast<int64_t>(e.tfinger.fingerId), {}};
                break;
            case SDL_MOUSEWHEEL:
                ev.kind = WindowEvent::Kind::Wheel;
                ev.y = static_cast<float>(e.wheel.y);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Held keys repeat by their own clock in whoever reads them.
                if (e.key.repeat) continue;
                ev.kind = e.type == SDL_KEYDOWN ? WindowEvent::Kind::KeyDown : WindowEvent::Kind::KeyUp;
                ev.text = KeyName(e.key.keysym.sym);
                if (ev.text.empty()) continue;
                break;
            case SDL_TEXTINPUT:
                ev.kind = WindowEvent::Kind::Text;
                ev.text = e.text.text;
                break;
            default: continue;
        }
        out.push_back(std::move(ev));
    }
    return out;
}

void RenderDevice::ReleaseUnusedTextures() {
    for (auto it = impl_->textures.begin(); it != impl_->textures.end();) {
        if (it->second.source.expired()) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            // Erasing invalidates the iterator, so the loop carries on from the one erase returns.
            it = impl_->textures.erase(it);
        } else {
            ++it;
        }
    }
}

int RenderDevice::uploadedTextureCount() const { return static_cast<int>(impl_->textures.size()); }

}  // namespace quendra
