// The camera list.
#include "engine/render/camera.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/graphics.h"
#include "engine/render/render_texture.h"
#include "engine/ui/ui_camera.h"
#include "engine/ui/ui_root.h"

namespace quendra {
namespace {
// Keeps a process-wide list of enabled cameras as plain pointers, which it does not own. Enabling
// adds a camera; disabling and destruction both take it out, so no destroyed camera stays listed.
// Readers get a filtered, sorted copy and can hold it while the list itself changes. The
// coordinate conversions share one scale, taken from the current screen height.
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> cameras;
    return cameras;
}
void Unlist(Camera* c) {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), c), r.end());
}
}  // namespace

Camera::~Camera() { Unlist(this); }

bool Camera::isInterface() const {
    if (gameObject()->GetComponent<UICamera>()) return true;
    for (Transform* t = transform(); t; t = t->parent())
        if (t->gameObject()->GetComponent<UIRoot>()) return true;
    return false;
}

void Camera::OnEnable() {
    // Taking the camera out first keeps it listed once even if it is enabled twice in a row.
    Unlist(this);
    Registry().push_back(this);
    // A camera may be given a target texture, which is drawn every frame: the frame needs its
    // render step from now on (it costs a look at the camera list when nothing is asked for).
    Graphics::InstallRenderStep();
}

void Camera::OnDisable() { Unlist(this); }

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Registry())
        if (c->isActiveAndEnabled() && !c->pendingDestroy()) out.push_back(c);
    std::sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
        if (a->depth != b->depth) return a->depth < b->depth;
        // The instance id settles equal depths, so the order does not depend on when cameras were
        // enabled.
        return a->GetInstanceID() < b->GetInstanceID();
    });
    return out;
}

// With orthographicSize 5 and a screen 1000 pixels high, this is 10 / 1000 = 0.01. The floor of 1
// avoids dividing by a zero height.
float Camera::UnitsPerPixel() const { return 2 * orthographicSize / static_cast<float>(std::max(Screen::height(), 1)); }

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const float upp = UnitsPerPixel();
    const Vector3 view{(screen.x - Screen::width() * 0.5f) * upp, (screen.y - Screen::height() * 0.5f) * upp, screen.z};
    const Transform* t = transform();
    return t->rotation() * view + t->position();
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Transform* t = transform();
    // Undoes ScreenToWorldPoint in reverse order: position off first, then rotation.
    const Vector3 view = t->rotation().Inverse() * (world - t->position());
    const float upp = UnitsPerPixel();
    return {view.x / upp + Screen::width() * 0.5f, view.y / upp + Screen::height() * 0.5f, view.z};
}

void ImageEffect::OnRenderImage(RenderTexture& source, RenderTexture& destination) { Graphics::Blit(source, destination); }

}  // namespace quendra
