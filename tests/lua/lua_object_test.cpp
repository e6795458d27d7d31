// Engine objects in Lua: one userdata per object, nil once destroyed, clear errors, inheritance.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/lua/binding.h"

namespace quendra {
namespace {

// Checks how engine objects look to Lua and how they come back to C++. SetUp binds a few classes
// and a Test table whose functions take objects by reference, by pointer and by Ref, since each
// form treats a destroyed object or a base class in its own way. The tests put handles into
// globals or create objects from a script, run a short chunk through Run and compare the boxed
// results. No call to Start is needed, as the bindings go straight into the fresh state.
class LuaObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        Class<Vector3>(lua, "Engine", "Vector3")
            .constructor<float, float, float>()
            .field("x", &Vector3::x)
            .field("y", &Vector3::y)
            .field("z", &Vector3::z);
        ObjectClass<GameObject>(lua, "Engine", "GameObject")
            .staticFunction("New", [](std::string name) { return GameObject::Create(std::move(name)); })
            .property("name", &GameObject::name, &GameObject::SetName)
            .property("transform", &GameObject::transform)
            .method("SetActive", &GameObject::SetActive);
        // Bound as the base of Transform below, so scripts reach gameObject and enabled through a
        // transform although they are declared only here.
        ObjectClass<Component>(lua, "Engine", "Component")
            .property("gameObject", &Component::gameObject)
            .property("enabled", &Component::enabled, &Component::SetEnabled);
        ObjectClass<Transform, Component>(lua, "Engine", "Transform")
            .property("localPosition", &Transform::localPosition, &Transform::SetLocalPosition)
            .property("childCount", &Transform::childCount)
            .method("SetParent", [](Transform& t, Transform* parent, std::optional<bool> stays) {
                // A script may leave the last argument out; it then arrives as nullopt and counts
                // as true.
                t.SetParent(parent, stays.value_or(true));
            });
        // The signatures are the point here: GameObject& refuses a destroyed object, GameObject*
        // receives null for it, and the Component* return type hides that the object is really a
        // Transform.
        Namespace(lua, "Test")
            .function("AsComponent", [](GameObject& g) -> Component* { return g.transform(); })
            .function("NameOf", [](GameObject* g) { return g ? g->name() : std::string("<null>"); })
            .function("Handle", [](Ref<GameObject> g) { return g; })
            .function("InstanceId", [](Object& o) { return o.GetInstanceID(); })
            .function("AsObject", [](Ref<Object> o) { return o; });
        // rawequal ignores any __eq metamethod, so same() is true only for the very same userdata.
        // id() hands its arguments back, which shows what a pushed value became.
        ASSERT_TRUE(lua.DoString("function same(a, b) return rawequal(a, b) end function id(...) return ... end"));
    }
    void TearDown() override { World::Shutdown(); }

    // The chunk name is the prefix of the error messages the tests expect, as in "t.lua:1:".
    LuaResult Run(const char* code) { return lua.DoString(code, "t.lua"); }

    LuaState lua;
};

TEST_F(LuaObjectTest, OneUserdataPerObject) {
    GameObject* go = GameObject::Create("hero");
    GameObject* other = GameObject::Create("other");
    LuaFunction same = lua.GetFunction("same");
    // Two separate Ref values made from one pointer must still reach Lua as one userdata.
    EXPECT_TRUE(same.Call(Ref<GameObject>(go), Ref<GameObject>(go))[0].ToBoolean());
    EXPECT_FALSE(same.Call(Ref<GameObject>(go), Ref<GameObject>(other))[0].ToBoolean());
    lua.SetGlobal("hero", Ref<GameObject>(go));
    // Three routes lead back to a known userdata: reading a property twice, going from the
    // transform to its owner, and passing the handle through a C++ function.
    LuaResult r = Run(R"(
        local t = hero.transform
        return rawequal(t, hero.transform), rawequal(t.gameObject, hero), rawequal(Test.Handle(hero), hero), hero.name)");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r[0].ToBoolean());
    EXPECT_TRUE(r[1].ToBoolean());
    EXPECT_TRUE(r[2].ToBoolean());
    EXPECT_EQ(r[3].ToString(), "hero");
}

TEST_F(LuaObjectTest, DerivedObjectsAnswerBaseMembersAndKeepTheirDynamicType) {
    // enabled is written through a Transform although it belongs to Component, and AsComponent
    // returns the transform typed as its base.
    LuaResult r = Run(R"(
        local go = Engine.GameObject.New("root")
        local child = Engine.GameObject.New("child")
        child.transform:SetParent(go.transform)
        local asComponent = Test.AsComponent(go)
        child.transform.enabled = true
        child.transform.localPosition = Engine.Vector3.New(1, 2, 3)
        return go.transform.childCount, asComponent.childCount, child.transform.enabled,
               child.transform.gameObject.name, child.transform.localPosition.y)");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r[0].ToInteger(), 1);
    EXPECT_EQ(r[1].ToInteger(), 1);  // a Component* that is a Transform reads as a Transform
    EXPECT_TRUE(r[2].ToBoolean());
    EXPECT_EQ(r[3].ToString(), "child");
    EXPECT_DOUBLE_EQ(r[4].ToNumber(), 2);
}

TEST_F(LuaObjectTest, DestroyedObjectsReadAsNilAndRaiseClearErrors) {
    GameObject* go = GameObject::Create("gone");
    Ref<GameObject> ref(go);
    lua.SetGlobal("gone", ref);
    // Gives Lua a userdata for the transform while it is alive; it dies together with its game
    // object below.
    ASSERT_TRUE(Run("goneTransform = gone.transform"));
    World::Get().Destroy(go);  // outside a frame: at once
    // The cases below mean nothing unless the object is already gone.
    ASSERT_EQ(ref.Get(), nullptr);

    struct Case {
        const char* code;
        const char* message;
    };
    // Using a destroyed object as the target names its type; passing it as an argument also names
    // the position and the function.
    const Case cases[] = {
        {"return gone.name", "t.lua:1: attempt to use a destroyed GameObject"},
        {"gone.name = 'x'", "t.lua:1: attempt to use a destroyed GameObject"},
        {"gone:SetActive(false)", "t.lua:1: attempt to use a destroyed GameObject"},
        {"return goneTransform.childCount", "t.lua:1: attempt to use a destroyed Transform"},
        {"goneTransform:SetParent(nil)", "t.lua:1: attempt to use a destroyed Transform"},
        {"local c = Test.AsComponent(gone)", "t.lua:1: bad argument #1 to 'AsComponent' (attempt to use a destroyed GameObject)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // pcall turns the error into the results false and message, so r.ok speaks for the chunk
        // and r[0] for the guarded code.
        LuaResult r = lua.DoString(std::string("return pcall(function() ") + c.code + " end)", "t.lua");
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_FALSE(r[0].ToBoolean());
        EXPECT_EQ(r[1].ToString(), c.message);
    }
    // Asking about a destroyed object must not raise: IsNull treats it like nil, and tostring
    // still names its type.
    LuaResult r = Run(R"(return Engine.IsNull(gone), Engine.IsNull(nil), Engine.IsNull(goneTransform),
                             Test.NameOf(gone), tostring(gone))");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r[0].ToBoolean());
    EXPECT_TRUE(r[1].ToBoolean());
    EXPECT_TRUE(r[2].ToBoolean());
    EXPECT_EQ(r[3].ToString(), "<null>");  // a pointer parameter reads a destroyed object as null
    EXPECT_EQ(r[4].ToString(), "Engine.GameObject (destroyed)");
    // Pushing the dead handle gives nil.
    EXPECT_TRUE(lua.GetFunction("id").Call(ref)[0].IsNil());
}

TEST_F(LuaObjectTest, AReusedSlotGetsANewUserdata) {
    GameObject* first = GameObject::Create("first");
    // Read before Destroy, because the pointer must not be used afterwards.
    const uint32_t slot = first->Slot();
    lua.SetGlobal("first", Ref<GameObject>(first));
    World::Get().Destroy(first);
    GameObject* second = GameObject::Create("second");
    ASSERT_EQ(second->Slot(), slot);  // the table reuses freed slots
    lua.SetGlobal("second", Ref<GameObject>(second));
    // Finding userdata by slot alone would give second the userdata of first and bring the dead
    // handle back to life. It must instead stay null beside the new object.
    LuaResult r = Run("return rawequal(first, second), Engine.IsNull(first), second.name");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_FALSE(r[0].ToBoolean());
    EXPECT_TRUE(r[1].ToBoolean());
    EXPECT_EQ(r[2].ToString(), "second");
}

TEST_F(LuaObjectTest, ObjectParametersTakeAnyEngineObject) {
    GameObject* go = GameObject::Create("any");
    lua.SetGlobal("any", Ref<GameObject>(go));
    LuaResult r = Run(R"(
        local ok, e = pcall(function() Test.InstanceId(Engine.Vector3.New(1, 2, 3)) end)
        return Test.InstanceId(any), Test.InstanceId(any.transform), rawequal(Test.AsObject(any.transform), any.transform), e)");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r[0].ToInteger(), go->GetInstanceID());
    EXPECT_EQ(r[1].ToInteger(), go->transform()->GetInstanceID());
    EXPECT_TRUE(r[2].ToBoolean());
    EXPECT_EQ(r[3].ToString(), "t.lua:2: bad argument #1 to 'InstanceId' (engine object expected, got Engine.Vector3)");
}

TEST_F(LuaObjectTest, BoxedObjectsComeBackAsHandles) {
    LuaResult r = Run("local g = Engine.GameObject.New('boxed') return g, g.transform, 5");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r[0].TypeName(), "Engine.GameObject");
    // ASSERT, because the next line dereferences the handle.
    ASSERT_NE(r[0].AsObject<GameObject>().Get(), nullptr);
    EXPECT_EQ(r[0].AsObject<GameObject>()->name(), "boxed");
    // Asking for a base class works on a derived object; an unrelated class or a plain number, as
    // below, gives a null handle instead of an error.
    EXPECT_EQ(r[1].AsObject<Component>().Get(), r[0].AsObject<GameObject>()->transform());
    EXPECT_EQ(r[1].AsObject<GameObject>().Get(), nullptr);  // not a GameObject
    EXPECT_EQ(r[2].AsObject<GameObject>().Get(), nullptr);
    EXPECT_EQ(r[1].AsObject<Object>().Get(), r[0].AsObject<GameObject>()->transform());
    World::Get().Destroy(r[0].AsObject<GameObject>().Get());
    // The boxed value does not keep the object alive: the same r[0] that gave a handle before now
    // gives null.
    EXPECT_EQ(r[0].AsObject<GameObject>().Get(), nullptr);
}

}  // namespace
}  // namespace quendra
