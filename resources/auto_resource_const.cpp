// Resource constants.
#include "resources/auto_resource_const.h"

#include "engine/core/application.h"
#include "engine/core/object_template.h"
#include "framework/util.h"

namespace quendra {

// Builds both bundle folder paths afresh at each call from the data and content roots, compares
// system memory with the HD threshold, and clones game objects through the template code.
std::string AutoResourceConst::ABResPath() { return Util::DataPath() + "Resources/"; }
std::string AutoResourceConst::StreamABResPath() { return Util::AppContentPath() + "Resources/"; }

bool AutoResourceConst::CheckMemory() { return Application::systemMemorySize() >= kHDMemoryMB; }

GameObject* AutoResourceConst::DeepCopy(const GameObject* obj) {
    return obj ? ObjectTemplate::Instantiate(obj) : nullptr;
}

}  // namespace quendra
