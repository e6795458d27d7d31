// ImGui draw commands as render device items: one item per command, clipped to its rectangle,
// holding only the vertices its indices reach.
#include "engine/debug_gui/debug_gui_render.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/render/render_device.h"
#include "engine/render/texture2d.h"

namespace quendra {

void DrawImGui(const ImDrawData* data, const std::shared_ptr<Texture2D>& font, RenderDevice& device) {
    if (!data || !data->Valid) return;
    const ImVec2 origin = data->DisplayPos;
    DrawItem item;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback) {
                if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
                continue;
            }
            if (cmd.ElemCount == 0) continue;
            const int x0 = static_cast<int>(std::floor(std::max(cmd.ClipRect.x - origin.x, 0.0f)));
            const int y0 = static_cast<int>(std::floor(std::max(cmd.ClipRect.y - origin.y, 0.0f)));
            const int x1 = static_cast<int>(std::ceil(std::min(cmd.ClipRect.z - origin.x, static_cast<float>(device.width()))));
            const int y1 = static_cast<int>(std::ceil(std::min(cmd.ClipRect.w - origin.y, static_cast<float>(device.height()))));
            if (x1 <= x0 || y1 <= y0) continue;
            const ImDrawIdx* idx = list->IdxBuffer.Data + cmd.IdxOffset;
            unsigned lo = std::numeric_limits<unsigned>::max(), hi = 0;
            for (unsigned i = 0; i < cmd.ElemCount; ++i) {
                const unsigned v = idx[i] + cmd.VtxOffset;
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
            if (hi >= static_cast<unsigned>(list->VtxBuffer.Size)) continue;
            item.texture = cmd.GetTexID() == font.get() ? font : nullptr;
            item.clip = {true, x0, y0, x1 - x0, y1 - y0};
            item.vertices.clear();
            for (unsigned v = lo; v <= hi; ++v) {
                const ImDrawVert& src = list->VtxBuffer.Data[v];
                DrawVertex d;
                d.x = src.pos.x - origin.x;
                d.y = src.pos.y - origin.y;
                // IM_COL32 keeps red in the lowest byte.
                d.r = static_cast<uint8_t>(src.col >> IM_COL32_R_SHIFT);
                d.g = static_cast<uint8_t>(src.col >> IM_COL32_G_SHIFT);
                d.b = static_cast<uint8_t>(src.col >> IM_COL32_B_SHIFT);
                d.a = static_cast<uint8_t>(src.col >> IM_COL32_A_SHIFT);
                d.u = src.uv.x;
                d.v = src.uv.y;
                item.vertices.push_back(d);
            }
            item.indices.clear();
            for (unsigned i = 0; i < cmd.ElemCount; ++i) item.indices.push_back(static_cast<int>(idx[i] + cmd.VtxOffset - lo));
            device.Draw(item);
        }
    }
}

}  // namespace quendra
