// Event forwarding to callbacks.
#include "engine/ui/ui_event_listener.h"

#include "engine/core/game_object.h"

namespace quendra {
namespace {
// Called through a copy: a callback may replace itself (or destroy the listener) while it runs.
template <class F, class... A>
void Fire(const F& f, A... args) {
    if (!f) return;
    F copy = f;
    copy(args...);
}
}  // namespace

UIEventListener* UIEventListener::Get(GameObject* go) {
    if (!go) return nullptr;
    if (auto* l = go->GetComponent<UIEventListener>()) return l;
    return go->AddComponent<UIEventListener>();
}

void UIEventListener::OnPress(bool pressed) { Fire(onPress, gameObject(), pressed); }
void UIEventListener::OnClick() { Fire(onClick, gameObject()); }
void UIEventListener::OnDragStart() { Fire(onDragStart, gameObject()); }
void UIEventListener::OnDrag(Vector2 delta) { Fire(onDrag, gameObject(), delta); }
void UIEventListener::OnDragEnd() { Fire(onDragEnd, gameObject()); }
void UIEventListener::OnHover(bool over) { Fire(onHover, gameObject(), over); }

void UIEventListener::OnDestroy() {
    // Script callbacks hold script references; let them go with the listener.
    onClick = nullptr;
    onPress = nullptr;
    onDragStart = nullptr;
    onDrag = nullptr;
    onDragEnd = nullptr;
    onHover = nullptr;
}

}  // namespace quendra
