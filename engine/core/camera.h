// Camera: an orthographic view of the world; maps screen pixels (origin bottom left) to world
// points and back, and says which layers it sees.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace quendra {

class Camera : public Component {
    QUENDRA_COMPONENT(Camera)
public:
    // Half the view's height in world units.
    float orthographicSize = 5;
    // Layers it draws and hit-tests, one bit each.
    int cullingMask = -1;

    // Screen x, y over the view; z is the distance in front of the camera.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    // World units per screen pixel.
    float UnitsPerPixel() const;
};

}  // namespace quendra
