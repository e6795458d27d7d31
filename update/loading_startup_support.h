// Small helpers of the start-up sequence.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace quendra::startup_support {

inline void SetShown(GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}
inline void SetShown(const Ref<GameObject>& go, bool shown) { SetShown(go.Get(), shown); }
template <class T>
void SetShown(const Ref<T>& c, bool shown) {
    if (T* t = c.Get()) SetShown(t->gameObject(), shown);
}

// Through the connected media (loading_startup_media.h).
void PlayLoadingMusic();
void PlayStartVideo(std::function<void()> done);

// Percent-escapes everything but the unreserved characters, so a host value stays one query value.
std::string QueryEscape(std::string_view value);

// Only http(s) addresses are handed to the platform's URL opener.
bool IsWebAddress(std::string_view url);

}  // namespace quendra::startup_support
