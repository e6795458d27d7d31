// The cameras the home-scene components share, in the shell context.
#pragma once

#include "engine/core/ref.h"

namespace quendra {

class Camera;
class GameObject;

struct HouseCameras {
    Ref<Camera> house;  // HouseEntity's: on the object tagged "HouseCamera"
    Ref<Camera> gui;    // DoubleScaleTool's: on the object tagged "GuiCamera"
    Ref<GameObject> guiObject;
};

HouseCameras& SharedHouseCameras();

}  // namespace quendra
