// ImGui's draw lists drawn through the engine's render device, over what the cameras drew.
#pragma once

#include <memory>

struct ImDrawData;

namespace quendra {

class RenderDevice;
class Texture2D;

// `font` is the texture behind ImGui's font atlas id; commands naming any other texture draw flat.
void DrawImGui(const ImDrawData* data, const std::shared_ptr<Texture2D>& font, RenderDevice& device);

}  // namespace quendra
