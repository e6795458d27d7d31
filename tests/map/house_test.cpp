// The home scene: camera pans and taps, building drags and footprints, pan and pinch reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/pointer_input.h"
#include "engine/core/transform.h"
#include "engine/exports.h"
#include "engine/lua/binding.h"
#include "engine/physics/physics_2d.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_camera.h"
#include "framework/shell_context.h"
#include "map/double_scale_tool.h"
#include "map/exports.h"
#include "map/house_camera.h"
#include "map/house_entity.h"
#include "support/engine_fixture.h"

namespace quendra {
namespace {

// A 100 x 100 screen over an orthographic camera of size 5: 0.1 world units a pixel, the screen
// centre (50, 50) on the camera's x and y.
class HouseTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ShellContext::Reset();
        Input::Reset();
        PointerInput::Reset();
        UICamera::ResetState();
        Screen::SetResolution(100, 100);
        open_engine(lua);
        open_map(lua);
        ASSERT_TRUE(lua.DoString(R"(
            log = {}
            function rec(name) return function(o) log[#log + 1] = name .. ':' .. o.name end end
            function move(mouse, d) log[#log + 1] = string.format('move:%s:%.2f:%.2f', tostring(mouse), d.x, d.y) end
            function scale(mouse, s, d) log[#log + 1] = string.format('scale:%s:%.2f:%.2f', tostring(mouse), s, d) end
        )").ok);
    }
    void TearDown() override {
        Input::Reset();
        PointerInput::Reset();
        UICamera::ResetState();
        ShellContext::Reset();
        EngineTest::TearDown();
    }

    std::string Log() {
        LuaResult r = lua.DoString("local s = table.concat(log, ',') log = {} return s");
        return r.ok ? r[0].ToString() : std::string("error");
    }
    LuaFunction Rec(const std::string& name) {
        EXPECT_TRUE(lua.DoString("__f = rec('" + name + "')").ok);
        return lua.GetFunction("__f");
    }

    GameObject* MakeCamera(const char* tag) {
        GameObject* go = GameObject::Create("camera");
        go->SetTag(tag);
        go->AddComponent<Camera>();
        return go;
    }
    // A building of one cell centred on world (x, y), with its click and drag callbacks recorded.
    HouseEntity* MakeBuilding(const std::string& name, float x, float y) {
        GameObject* go = GameObject::Create(name);
        go->transform()->SetPosition({x, y, 0});
        auto* e = go->AddComponent<HouseEntity>();
        e->Reset(1, 1);
        e->AddOnClick(Rec("click"));
        e->AddOnDrag(Rec("start"), Rec("drag"), Rec("end"), Rec("cancel"));
        return e;
    }
    void Frame() { Frames(1); }
    void Press(float x, float y) { PointerInput::PressPointer({x, y}), Frame(); }
    void Move(float x, float y) { PointerInput::MovePointer({x, y}), Frame(); }
    void Release(float x, float y) { PointerInput::ReleasePointer({x, y}), Frame(); }

    LuaState lua;
};

TEST_F(HouseTest, FootprintCorners) {
    struct Case {
        int x, y;
        std::vector<Vector2> corners;
    };
    const Case cases[] = {
        {1, 1, {{0, -0.5f}, {0.86f, 0}, {0, 0.5f}, {-0.86f, 0}}},
        {2, 1, {{0, -0.5f}, {1.72f, 0.5f}, {0.86f, 1}, {-0.86f, 0}}},
    };
    auto* e = GameObject::Create("b")->AddComponent<HouseEntity>();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "x" + std::to_string(c.y));
        e->Reset(c.x, c.y);
        auto* collider = e->gameObject()->GetComponent<PolygonCollider2D>();
        ASSERT_NE(collider, nullptr);
        EXPECT_EQ(e->gameObject()->GetComponents<PolygonCollider2D>().size(), 1u);
        ASSERT_EQ(collider->pathCount(), 1);
        const std::vector<Vector2> got = collider->GetPath(0);
        ASSERT_EQ(got.size(), c.corners.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x, c.corners[i].x, 1e-5f) << i;
            EXPECT_NEAR(got[i].y, c.corners[i].y, 1e-5f) << i;
        }
    }
}

TEST_F(HouseTest, RayCastHitsTheColliderUnderThePointInItsLayers) {
    HouseEntity* e = MakeBuilding("house", 2, 1);
    EXPECT_EQ(Physics2D::Raycast({2, 1}, {0, 0}, 500).gameObject(), e->gameObject());
    EXPECT_FALSE(Physics2D::Raycast({3, 1}, {0, 0}, 500));
    e->gameObject()->SetLayer(5);
    EXPECT_FALSE(Physics2D::Raycast({2, 1}, {0, 0}, 500, ~(1 << 5)));
    EXPECT_TRUE(Physics2D::Raycast({2, 1}, {0, 0}, 500, 1 << 5));
    // Along a direction: the first edge met, within the distance.
    const RaycastHit2D along = Physics2D::Raycast({-3, 1}, {1, 0}, 500);
    ASSERT_TRUE(along);
    EXPECT_NEAR(along.distance, 4.14f, 1e-4f);
    EXPECT_FALSE(Physics2D::Raycast({-3, 1}, {1, 0}, 4));
    e->gameObject()->SetActive(false);
    EXPECT_FALSE(Physics2D::Raycast({2, 1}, {0, 0}, 500, 1 << 5));
}

TEST_F(HouseTest, CameraTapsPansAndClamps) {
    struct Case {
        const char* name;
        std::vector<std::pair<float, float>> path;  // press at the first point, then moves, release at the last
        std::string log;
        float cameraX, cameraY;
    };
    // The building sits on the screen centre (world 0, 0).
    const Case cases[] = {
        {"under 5 units is a tap", {{50, 50}, {54, 50}, {54, 50}}, "click:house", 0, 0},
        {"a pan with the building pressed gives no click", {{50, 50}, {60, 50}, {60, 50}}, "", -1, 0},
        {"pan on empty ground", {{80, 80}, {80, 90}, {70, 90}, {70, 90}}, "", 1, -1},
        {"the boundary holds the camera at 4", {{90, 50}, {30, 50}, {30, 50}}, "", 4, 0},
        {"a tap on empty ground clicks nothing", {{80, 80}, {83, 80}, {83, 80}}, "", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        World::Shutdown();
        ShellContext::Reset();
        GameObject* camera = MakeCamera("HouseCamera");
        auto* hc = camera->AddComponent<HouseCamera>();
        MakeBuilding("house", 0, 0);
        Frame();
        Press(c.path.front().first, c.path.front().second);
        EXPECT_EQ(hc->HEnum(), HouseCamera::HouseEnum::Down);
        for (size_t i = 1; i + 1 < c.path.size(); ++i) Move(c.path[i].first, c.path[i].second);
        // One more held frame: the move that crossed the threshold pans from here.
        Move(c.path[c.path.size() - 2].first, c.path[c.path.size() - 2].second);
        Release(c.path.back().first, c.path.back().second);
        EXPECT_EQ(hc->HEnum(), HouseCamera::HouseEnum::None);
        EXPECT_EQ(Log(), c.log);
        EXPECT_NEAR(camera->transform()->localPosition().x, c.cameraX, 1e-4f);
        EXPECT_NEAR(camera->transform()->localPosition().y, c.cameraY, 1e-4f);
        EXPECT_EQ(camera->transform()->localPosition().z, 0);
    }
}

// The tap test on release: over another object than the pressed one it clicks nothing and
// forgets the pressed one; a press on bare ground keeps the last pressed object.
TEST_F(HouseTest, ReleaseOverAnotherObjectClearsTheLastPressed) {
    GameObject* camera = MakeCamera("HouseCamera");
    auto* hc = camera->AddComponent<HouseCamera>();
    HouseEntity* a = MakeBuilding("a", 0, 0);
    HouseEntity* b = MakeBuilding("b", 3, 0);  // screen x 71.4 to 88.6 along y = 50
    Frame();
    Press(50, 50);
    Release(50, 50);
    EXPECT_EQ(Log(), "click:a");
    EXPECT_EQ(hc->m_LastClickObj.Get(), a->gameObject());
    Press(68, 50);  // bare ground between the two
    EXPECT_EQ(hc->m_LastClickObj.Get(), a->gameObject());
    Move(72, 50);  // 4 units: still a tap, now over b
    Release(72, 50);
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(hc->m_LastClickObj.Get(), nullptr);
    EXPECT_EQ(camera->transform()->localPosition(), (Vector3{0, 0, 0}));
    Press(80, 50);
    Release(80, 50);
    EXPECT_EQ(Log(), "click:b");
    EXPECT_EQ(hc->m_LastClickObj.Get(), b->gameObject());
}

TEST_F(HouseTest, CheckCameraPosClampsXAndYOnly) {
    auto* hc = MakeCamera("HouseCamera")->AddComponent<HouseCamera>();
    EXPECT_EQ(hc->CheckCameraPos({6, -9, 3}), (Vector3{4, -4, 3}));
    hc->ResetBound(10);
    EXPECT_EQ(hc->CheckCameraPos({6, -9, 3}), (Vector3{6, -9, 3}));
}

// A press may hit a collider that carries no entity: it counts as an object without one, for
// the drag check, the pan check and the tap.
TEST_F(HouseTest, ColliderWithoutAnEntityIsNoEntity) {
    GameObject* camera = MakeCamera("HouseCamera");
    auto* hc = camera->AddComponent<HouseCamera>();
    GameObject* rock = GameObject::Create("rock");
    auto* collider = rock->AddComponent<PolygonCollider2D>();
    collider->SetPathCount(1);
    collider->SetPath(0, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
    Frame();
    Press(50, 50);
    EXPECT_EQ(hc->m_LastClickObj.Get(), rock);
    Release(50, 50);  // a tap on it
    Press(50, 50);
    Move(60, 50);
    Move(60, 50);
    Release(60, 50);
    EXPECT_NEAR(camera->transform()->localPosition().x, -1, 1e-4f);
    EXPECT_EQ(Log(), "");
}

TEST_F(HouseTest, PointerOnTheInterfaceLeavesTheSceneAlone) {
    GameObject* camera = MakeCamera("HouseCamera");
    auto* hc = camera->AddComponent<HouseCamera>();
    MakeBuilding("house", 0, 0);
    GameObject* button = GameObject::Create("button");
    UICamera::selectedObject = button;
    UICamera::hoveredObject = button;
    Frame();
    Press(50, 50);
    Release(50, 50);
    EXPECT_EQ(hc->HEnum(), HouseCamera::HouseEnum::None);
    EXPECT_EQ(Log(), "");
    // The root of the interface is not "on the interface".
    button->SetName("GUI");
    Press(50, 50);
    Release(50, 50);
    EXPECT_EQ(Log(), "click:house");
}

TEST_F(HouseTest, DragSequenceEndsWithDragEndThenCancelInTheReleaseFrame) {
    GameObject* camera = MakeCamera("HouseCamera");
    camera->AddComponent<HouseCamera>();
    HouseEntity* e = MakeBuilding("house", 0, 0);
    e->RoleHeight = 0.5f;
    Frame();
    e->SetHouseState(HouseState::Select);
    Frame();
    EXPECT_EQ(e->State(), HouseState::Drag);
    // In editing, a tap reaches no click callback.
    e->HouseOnClick();
    EXPECT_EQ(Log(), "");

    Press(50, 50);
    EXPECT_EQ(e->DragState(), HouseEntity::HouseDragState::HouseDragStart);
    EXPECT_EQ(Log(), "start:house,drag:house");
    Move(70, 40);
    EXPECT_EQ(Log(), "drag:house");
    const Vector3 p = e->transform()->position();
    EXPECT_NEAR(p.x, 2, 1e-4f);
    EXPECT_NEAR(p.y, -1 + 0.5f, 1e-4f);
    Release(70, 40);
    EXPECT_EQ(Log(), "end:house,cancel:house");
    EXPECT_EQ(e->DragState(), HouseEntity::HouseDragState::HouseDragEnd);
    // The camera never panned under the drag.
    EXPECT_EQ(camera->transform()->localPosition(), (Vector3{0, 0, 0}));

    // A press beside the building starts nothing; its release reports a cancel only.
    Press(10, 10);
    Release(10, 10);
    EXPECT_EQ(Log(), "cancel:house");
    // Leaving editing: taps reach the script again.
    e->SetHouseState(HouseState::None);
    e->HouseOnClick();
    EXPECT_EQ(Log(), "click:house");
}

TEST_F(HouseTest, ScriptsDriveEntitiesAndFindTheirEnums) {
    MakeCamera("HouseCamera")->AddComponent<HouseCamera>();
    HouseEntity* e = MakeBuilding("house", 0, 0);
    lua.SetGlobal("entity", Ref<HouseEntity>(e));
    ASSERT_TRUE(lua.DoString(R"(
        assert(House.HouseState.Select == 1 and House.HouseEntity.HouseDragState.HouseDragStart == 1)
        entity:AddOnClick(rec('tap'))
        entity:HouseOnClick()
        entity:SetHouseState(House.HouseState.Select)
        assert(entity.State == House.HouseState.Select)
        entity:SetHouseState(0)
        assert(entity.DragState == House.HouseEntity.HouseDragState.HouseDragEnd)
    )").ok);
    EXPECT_EQ(Log(), "tap:house");
}

TEST_F(HouseTest, TwoFingersDownMakeNoScaleCallUntilOneMoves) {
    MakeCamera("GuiCamera");
    auto* tool = GameObject::Create("view")->AddComponent<DoubleScaleTool>();
    tool->init(lua.GetFunction("move"), lua.GetFunction("scale"));
    Frame();
    PointerInput::TouchDown(0, {40, 50});
    PointerInput::TouchDown(1, {60, 50});
    Frame();
    EXPECT_EQ(tool->oldPosition1, (Vector2{40, 50}));
    EXPECT_EQ(tool->oldPosition2, (Vector2{60, 50}));
    Frame();
    EXPECT_EQ(Log(), "");
    PointerInput::TouchMove(1, {70, 50});
    Frame();
    EXPECT_EQ(Log(), "scale:false:0.00:1.00");
    // Back to one finger: the pan starts from where that finger is, then reports world movement.
    PointerInput::TouchUp(1);
    Frame();
    Frame();
    PointerInput::TouchMove(0, {45, 48});
    Frame();
    EXPECT_EQ(Log(), "move:false:0.50:-0.20");
}

TEST_F(HouseTest, MouseModeScalesByTheWheelAndMovesWhileHeld) {
    MakeCamera("GuiCamera");
    auto* tool = GameObject::Create("view")->AddComponent<DoubleScaleTool>();
    tool->useMouse = true;
    tool->scaleFactor = 2;
    tool->init(lua.GetFunction("move"), lua.GetFunction("scale"));
    PointerInput::Scroll(0.25f);
    Frame();
    EXPECT_EQ(Log(), "scale:true:0.50:0.00");
    PointerInput::PressPointer({10, 10});
    Frame();
    PointerInput::MovePointer({20, 15});
    Frame();
    EXPECT_EQ(Log(), "scale:true:0.00:0.00,move:true:0.00:0.00,scale:true:0.00:0.00,move:true:1.00:0.50");
}

TEST_F(HouseTest, ToolWithoutInitFollowsGesturesQuietly) {
    MakeCamera("GuiCamera");
    auto* tool = GameObject::Create("view")->AddComponent<DoubleScaleTool>();
    PointerInput::TouchDown(0, {10, 10});
    Frame();
    PointerInput::TouchMove(0, {20, 10});
    Frame();
    EXPECT_EQ(tool->lastSingleTouchPosition, (Vector2{20, 10}));
}

}  // namespace
}  // namespace quendra
