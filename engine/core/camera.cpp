// Orthographic screen mapping.
#include "engine/core/camera.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/transform.h"

namespace quendra {

// Converts between screen pixels and world points by way of view space, whose origin is the
// screen's centre. The two conversions apply the same scale and transform in opposite order.
float Camera::UnitsPerPixel() const { return 2 * orthographicSize / static_cast<float>(std::max(Screen::height(), 1)); }

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const float upp = UnitsPerPixel();
    // With size 5 on a 1920 by 1080 screen, x = 1920 gives 960 * 10 / 1080, about 8.89 units.
    const Vector3 view{(screen.x - Screen::width() * 0.5f) * upp, (screen.y - Screen::height() * 0.5f) * upp, screen.z};
    const Transform* t = transform();
    return t->rotation() * view + t->position();
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Transform* t = transform();
    const Vector3 view = t->rotation().Inverse() * (world - t->position());
    const float upp = UnitsPerPixel();
    return {view.x / upp + Screen::width() * 0.5f, view.y / upp + Screen::height() * 0.5f, view.z};
}

}  // namespace quendra
