// A fresh world with frames of exactly one fixed step each, and objects to drive.
#pragma once

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "support/engine_fixture.h"

namespace quendra::test {

class ActionTest : public EngineTest {
protected:
    // The fixed step for the test; every frame is one step long, so frame k runs fixed step k.
    void UseStep(float seconds) { Time::SetFixedDeltaTime(seconds); }
    void Step() { World::Get().Tick(Time::fixedDeltaTime()); }
    Transform* NewObject(const std::string& name = "card") { return GameObject::Create(name)->transform(); }
};

}  // namespace quendra::test
