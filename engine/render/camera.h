// Camera: what the renderer draws from. Cameras draw by depth (then age); each sees the objects
// whose layer is in its culling mask, orthographically: `orthographicSize` world units from the
// centre to the top of the picture, centred on the camera. An interface camera (one on a UICamera
// object or below a UIRoot) sees its root's space instead, mapping UI units to pixels exactly as
// the event system maps pixels back.
//
// ImageEffect components on the camera's object turn what the camera drew (the source) into what
// is shown (the destination), in component order.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace quendra {

class RenderTexture;

enum class CameraClearFlags { SolidColor, Depth, Nothing };

class Camera : public Component {
    QUENDRA_COMPONENT(Camera)
public:
    float depth = 0;
    int cullingMask = -1;  // one bit per layer
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor = Color::black();
    float orthographicSize = 5;
    // When set, the camera draws into this texture, every frame, instead of the screen.
    std::shared_ptr<RenderTexture> targetTexture;

    ~Camera() override;

    bool Sees(int layer) const {
        return layer >= 0 && layer < 32 && ((static_cast<unsigned>(cullingMask) >> layer) & 1u);
    }
    // On a UICamera object or below a UIRoot: draws in UI space.
    bool isInterface() const;

    // Screen pixels (origin bottom left) over the orthographic view and back; z is the distance
    // in front of the camera.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // World units per screen pixel.
    float UnitsPerPixel() const;

    // Enabled cameras on active objects, by depth, then oldest first.
    static std::vector<Camera*> allCameras();

    void OnEnable() override;
    void OnDisable() override;
};

class ImageEffect : public Component {
    QUENDRA_COMPONENT(ImageEffect)
public:
    // Turns the camera's picture into what is shown. `destination` comes sized as `source`; the
    // default shows the source unchanged.
    virtual void OnRenderImage(RenderTexture& source, RenderTexture& destination);
};

}  // namespace quendra
