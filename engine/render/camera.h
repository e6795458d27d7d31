// Camera: what the renderer draws from. Cameras draw by depth (then age); each sees the objects
// whose layer is in its culling mask, orthographically: `orthographicSize` world units from the
// centre to the top of the screen, centred on the camera, looking down its forward axis. An
// interface camera (a UICamera object, or one below a UIRoot) sees the root's space instead, so
// UI units map to pixels as the event system maps them back.
//
// ImageEffect components on the camera's object turn what the camera drew (the source) into what
// is shown (the destination), in component order, each through temporary images.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/png_codec.h"

namespace quendra {

class Texture2D;

enum class CameraClearFlags { SolidColor, Depth, Nothing };

class Camera : public Component {
    QUENDRA_COMPONENT(Camera)
public:
    float depth = 0;
    int cullingMask = -1;  // one bit per layer
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor = Color::black();
    float orthographicSize = 5;
    // When set, the camera draws into this texture (read back after each frame) instead of the screen.
    std::shared_ptr<Texture2D> targetTexture;

    ~Camera() override;

    bool Sees(int layer) const { return layer >= 0 && layer < 32 && ((static_cast<unsigned>(cullingMask) >> layer) & 1u); }

    // Enabled cameras on active objects, by depth, then oldest first.
    static std::vector<Camera*> allCameras();

    void OnEnable() override;
    void OnDisable() override;
};

class ImageEffect : public Component {
    QUENDRA_COMPONENT(ImageEffect)
public:
    // `destination` comes in sized as `source`; the default shows the source unchanged.
    virtual void OnRenderImage(const RgbaImage& source, RgbaImage& destination) { destination = source; }
};

// Temporary images for image effects, kept for reuse between frames.
class TemporaryImages {
public:
    static std::shared_ptr<RgbaImage> Get(int width, int height);
    static void Release(const std::shared_ptr<RgbaImage>& image);
    // Images handed out and not released.
    static int live();
    // Every size asked for since the last Reset, in order (effects are judged by what they ask for).
    static const std::vector<std::pair<int, int>>& requested();
    static void Reset();
};

}  // namespace quendra
