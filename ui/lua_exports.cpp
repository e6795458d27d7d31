// Script exports and template registration of the UI widgets folder.
#include "ui/exports.h"

#include <map>
#include <string>

#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/lua/binding.h"
#include "engine/ui/ui_panel.h"
#include "ui/camera_blur.h"
#include "ui/gray_ui_controller.h"
#include "ui/panel_blur.h"
#include "ui/shield_text_tool.h"
#include "ui/ui_camera_panel_contorl.h"

namespace quendra {

void RegisterUIWidgetComponents() {
    ComponentRegistry::Register<GrayUIController>();
    ComponentRegistry::Register<UICameraPanelContorl>();
    ComponentRegistry::Register<CameraTool::PanelBlur>();
    ComponentRegistry::Register<CameraBlur>()
        .field("ShaderName", &CameraBlur::ShaderName)
        .field("DownSampleNum", &CameraBlur::DownSampleNum)
        .field("BlurSpreadSize", &CameraBlur::BlurSpreadSize)
        .field("BlurIterations", &CameraBlur::BlurIterations);
}

void open_ui(LuaState& L) {
    using Gray = GrayUIController;
    using ShaderTable = std::map<Ref<UITexture>, std::string, RefOrder>;
    ObjectClass<Gray, Component>(L, "Quendra", "GrayUIController")
        .property("Gray", [](const Gray& g) { return g.Gray(); }, [](Gray& g, bool gray) { g.SetGray(gray); })
        .field("mGray", &Gray::mGray)
        .field("targetGray", &Gray::targetGray)
        .staticFunction("GetGrayController", [](GameObject* obj) { return Ref<Gray>(Gray::GetGrayController(obj)); })
        .staticFunction("SetGray", [](GameObject* obj, bool gray) { Gray::SetGray(obj, gray); })
        .staticFunction("ChangeObjectsToGray", [](GameObject* obj, bool gray) { Gray::ChangeObjectsToGray(obj, gray); })
        .staticFunction("ChangeUITextureToGary", [](UITexture* t, bool toGray) { Gray::ChangeUITextureToGary(t, toGray); })
        .staticProperty("mShaderTable", [] { return Gray::mShaderTable; },
                        [](const ShaderTable& table) { Gray::mShaderTable = table; })
        .staticProperty("mGrayAtlasDic", [] { return Gray::mGrayAtlasDic; })
        .staticProperty("mNormalAtasDic", [] { return Gray::mNormalAtasDic; })
        .staticProperty("Index", [] { return Gray::Index; });
    ObjectClass<UICameraPanelContorl, Component>(L, "Quendra", "UICameraPanelContorl")
        .staticProperty("Instance", [] { return UICameraPanelContorl::CameraPanelContorl; })
        .field("isHasBlur", &UICameraPanelContorl::isHasBlur)
        .method("AddBlur", [](UICameraPanelContorl& c, UIPanel* panel) { return c.AddBlur(panel); })
        .method("RemoveBlur", [](UICameraPanelContorl& c, UIPanel* panel) { c.RemoveBlur(panel); });
    ObjectClass<CameraTool::PanelBlur, Component>(L, "CameraTool", "PanelBlur")
        .field("isHasSuccess", &CameraTool::PanelBlur::isHasSuccess);
    ObjectClass<CameraBlur, Component>(L, "Quendra", "CameraBlur")
        .field("ShaderName", &CameraBlur::ShaderName)
        .field("DownSampleNum", &CameraBlur::DownSampleNum)
        .field("BlurSpreadSize", &CameraBlur::BlurSpreadSize)
        .field("BlurIterations", &CameraBlur::BlurIterations)
        .staticProperty("ChangeValue", [] { return CameraBlur::ChangeValue; }, [](int v) { CameraBlur::ChangeValue = v; })
        .staticProperty("ChangeValue2", [] { return CameraBlur::ChangeValue2; },
                        [](float v) { CameraBlur::ChangeValue2 = v; })
        .staticProperty("ChangeValue3", [] { return CameraBlur::ChangeValue3; },
                        [](int v) { CameraBlur::ChangeValue3 = v; });
    Class<ShieldTextTool>(L, "Quendra", "ShieldTextTool")
        .staticProperty("regChina", [] { return std::string(ShieldTextTool::regChina); })
        .staticFunction("AddShieldText", &ShieldTextTool::AddShieldText)
        .staticFunction("IsHasShield", &ShieldTextTool::IsHasShield)
        .staticFunction("IsHasShieldAndChange", &ShieldTextTool::IsHasShieldAndChange)
        .staticFunction("isillegal", &ShieldTextTool::isillegal);
}

}  // namespace quendra
