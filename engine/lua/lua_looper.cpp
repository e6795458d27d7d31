// Looper: the per-frame script events.
#include "engine/lua/lua_looper.h"

#include "engine/core/time.h"
#include "engine/lua/lua_state.h"

namespace quendra {

// Binds the scripts' global event functions once and calls them each frame through the references
// it keeps. SetState drops the old references before taking the new handle, and binds at once only
// if Start has already passed.
void LuaLooper::SetState(LuaState& lua) {
    Release();
    handle_ = lua.IsDisposed() ? nullptr : lua.Handle();
    if (started()) Bind();
}

void LuaLooper::Start() { Bind(); }

void LuaLooper::Bind() {
    if (!handle_ || !handle_->alive) return;
    update_ = lua_detail::FindFunction(*handle_, "UpdateBeat", true);
    lateUpdate_ = lua_detail::FindFunction(*handle_, "LateUpdateBeat", true);
    fixedUpdate_ = lua_detail::FindFunction(*handle_, "FixedUpdateBeat", true);
}

void LuaLooper::Update() {
    if (update_) (void)update_.Call(Time::deltaTime(), Time::unscaledDeltaTime());
    // Checks alive after the call, because UpdateBeat may have closed the state.
    if (handle_ && handle_->alive) handle_->ReleasePending();
}

void LuaLooper::LateUpdate() {
    if (lateUpdate_) (void)lateUpdate_.Call();
}

void LuaLooper::FixedUpdate() {
    if (fixedUpdate_) (void)fixedUpdate_.Call(Time::fixedDeltaTime());
}

void LuaLooper::OnDestroy() {
    Release();
    handle_.reset();
}

void LuaLooper::Release() {
    update_.Dispose();
    lateUpdate_.Dispose();
    fixedUpdate_.Dispose();
}

}  // namespace quendra
