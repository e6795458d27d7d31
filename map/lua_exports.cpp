// Script exports of the map folder, and its component types.
#include <optional>

#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/lua/binding.h"
#include "engine/render/camera.h"
#include "engine/render/render_components.h"
#include "map/double_scale_tool.h"
#include "map/exports.h"
#include "map/find_path_msg.h"
#include "map/find_range.h"
#include "map/house_camera.h"
#include "map/house_entity.h"
#include "map/point_in_rect_tool.h"

namespace quendra {

// Makes the map folder known to the engine in two ways. RegisterMapComponents enters the component
// types and some of their fields in the component registry by name, while open_map publishes
// classes, enums and functions to a Lua state. The strings are the names the outside uses, so a
// C++ member can be renamed freely, but changing its string breaks whoever looks it up.
void RegisterMapComponents() {
    RegisterCameraComponent();
    // HouseCamera is given no script class below, so this entry is where its boundary is exposed
    // by name.
    ComponentRegistry::Register<HouseCamera>().field("boundary", &HouseCamera::boundary);
    ComponentRegistry::Register<HouseEntity>().field("RoleHeight", &HouseEntity::RoleHeight);
    ComponentRegistry::Register<DoubleScaleTool>()
        .field("useMouse", &DoubleScaleTool::useMouse)
        .field("scaleFactor", &DoubleScaleTool::scaleFactor);
}

namespace {

void OpenPathFinding(LuaState& L) {
    Class<Vector2i>(L, "Quendra", "Vector2i")
        .constructor<int, int>()
        .field("x", &Vector2i::x)
        .field("z", &Vector2i::z);
    Class<Point>(L, "Quendra", "Point")
        .constructor<int, int>()
        .field("F", &Point::F)
        .field("G", &Point::G)
        .field("H", &Point::H)
        .field("X", &Point::X)
        .field("Y", &Point::Y)
        .property("ParentPoint", [](const Point& p) -> std::optional<Point> {
            // A root node has no parent and yields an empty optional. Otherwise the script gets a
            // copy of the parent: changing its fields leaves the path's own node alone, though the
            // copy still shares the rest of the chain.
            if (!p.ParentPoint) return std::nullopt;
            return *p.ParentPoint;
        })
        .method("CalcF", &Point::CalcF);
    // Scripts must call init before marking cells, since it opens every cell, and after destroy
    // they need it again before searching.
    Class<FindPathMsg>(L, "Quendra", "FindPathMsg")
        .constructor<>()
        .method("init", &FindPathMsg::init)
        .method("setClosePoint", &FindPathMsg::setClosePoint)
        .method("setOpenPoint", &FindPathMsg::setOpenPoint)
        .method("FindPathList", &FindPathMsg::FindPathList)
        .method("PublicFinAroundPoint", &FindPathMsg::PublicFinAroundPoint)
        .method("CanReach", &FindPathMsg::CanReach)
        .method("destroy", &FindPathMsg::destroy);

    // A freshly constructed entry has para 0, which FindRange treats as impassable but still a
    // destination, so scripts must set para for ordinary ground.
    Class<PointData>(L, "FindRange", "PointData")
        .constructor<>()
        .field("para", &PointData::para)
        .field("x", &PointData::x)
        .field("y", &PointData::y);
    // The index is the cell's position in the map passed to Init, counted from 0; x and y are
    // copied from that cell's PointData.
    Class<FindRangeStruct>(L, "FindRange", "FindRangeStruct")
        .constructor<>()
        .field("index", &FindRangeStruct::index)
        .field("distance", &FindRangeStruct::distance)
        .field("x", &FindRangeStruct::x)
        .field("y", &FindRangeStruct::y);
    Class<FindRange>(L, "FindRange", "FindRange").staticFunction("Init", &FindRange::Init);
    // The namespace answers the call too: FindRange.Init(map, center, moveValue).
    Namespace(L, "FindRange").function("Init", &FindRange::Init);

    // CreateList hands out an empty corner list; PointInRect answers false for a list left empty.
    Class<PointInRectTool>(L, "Quendra", "PointInRectTool")
        .staticFunction("CreateList", &PointInRectTool::CreateList)
        .staticFunction("PointInRect", &PointInRectTool::PointInRect);
}

void OpenHouse(LuaState& L) {
    Enum(L, "House", "HouseState")
        .value("None", HouseState::None)
        .value("Select", HouseState::Select)
        .value("Drag", HouseState::Drag);
    // State and DragState are bound to getters alone. A script changes the first through
    // SetHouseState, while the second follows the pointer in HouseEntity::Update.
    ObjectClass<HouseEntity, Component>(L, "House", "HouseEntity")
        .method("SetHouseState", &HouseEntity::SetHouseState)
        .method("Reset", &HouseEntity::Reset)
        .method("ResetRole", &HouseEntity::ResetRole)
        .method("HouseOnClick", &HouseEntity::HouseOnClick)
        .method("AddOnClick", &HouseEntity::AddOnClick)
        .method("AddOnDrag", &HouseEntity::AddOnDrag)
        .property("State", &HouseEntity::State)
        .property("DragState", &HouseEntity::DragState);
    Enum(L, "House.HouseEntity", "HouseDragState")
        .value("HouseDragEnd", HouseEntity::HouseDragState::HouseDragEnd)
        .value("HouseDragStart", HouseEntity::HouseDragState::HouseDragStart);

    // useMouse and scaleFactor are named here and in RegisterMapComponents, so a renamed field has
    // to be changed in both places.
    ObjectClass<DoubleScaleTool, Component>(L, "DoubleScale", "DoubleScaleTool")
        .method("init", &DoubleScaleTool::init)
        .field("useMouse", &DoubleScaleTool::useMouse)
        .field("scaleFactor", &DoubleScaleTool::scaleFactor);
}

}  // namespace

void open_map(LuaState& L) {
    OpenPathFinding(L);
    OpenHouse(L);
}

}  // namespace quendra
