// The looper component: fires the scripts' per-frame events.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/lua/lua_value.h"

namespace quendra {

class LuaState;

// Once started (and given a state) it looks up the global events "UpdateBeat", "LateUpdateBeat"
// and "FixedUpdateBeat" (the start-up script defines them). Every Update it calls
// UpdateBeat(deltaTime, unscaledDeltaTime) and then releases references dropped off the main
// thread; LateUpdate calls LateUpdateBeat(); each fixed step calls
// FixedUpdateBeat(fixedDeltaTime). A script error is logged with its traceback and the looper
// goes on. The looper holds no pointer to the LuaState: it may outlive it.
class LuaLooper : public Component {
    QUENDRA_COMPONENT(LuaLooper)
public:
    void SetState(LuaState& lua);
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    void Bind();
    void Release();

    std::shared_ptr<lua_detail::StateHandle> handle_;
    LuaFunction update_;
    LuaFunction lateUpdate_;
    LuaFunction fixedUpdate_;
};

}  // namespace quendra
