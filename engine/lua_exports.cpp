// The engine classes scripts reach, in the table "Engine".
#include "engine/exports.h"

#include <lua.hpp>

#include <optional>
#include <string>

#include "engine/core/application.h"
#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/object_template.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/lua/binding.h"
#include "engine/web/web_view_component.h"

namespace quendra {
namespace {

// Every argument through tostring, joined by blanks, like print. False with the message on top
// of the stack when a tostring fails; nothing is raised here, so `line` is always destroyed.
bool JoinArgs(lua_State* L, std::string& line) {
    const int n = lua_gettop(L);
    lua_getglobal(L, "tostring");
    const int tostring = lua_gettop(L);
    for (int i = 1; i <= n; ++i) {
        lua_pushvalue(L, tostring);
        lua_pushvalue(L, i);
        if (lua_pcall(L, 1, 1, 0) != 0) return false;
        size_t len = 0;
        const char* s = lua_tolstring(L, -1, &len);
        if (!s) {
            lua_pushliteral(L, "'tostring' must return a string to 'Log'");
            return false;
        }
        if (i > 1) line += ' ';
        line.append(s, len);
        lua_pop(L, 1);
    }
    return true;
}

// Debug.Log(...): the line is built in C++ and written once; a failing tostring is raised only
// after the line is gone.
template <LogLevel Level>
int DebugLog(lua_State* L) {
    bool ok = false;
    {
        std::string line;
        ok = JoinArgs(L, line);
        if (ok) Log::Write(Level, line);
    }
    if (!ok) return lua_error(L);
    return 0;
}

Component* AddComponentByName(GameObject& go, const std::string& typeName) {
    const auto* type = ComponentRegistry::Find(typeName);
    if (!type || !type->create) throw std::runtime_error("AddComponent: unknown component type " + typeName);
    Component* c = go.AttachDeferred(type->create());
    go.Wake(c);
    return c;
}

void OpenMath(LuaState& L) {
    Class<Vector2>(L, "Engine", "Vector2")
        .constructor<>()
        .constructor<float, float>()
        .field("x", &Vector2::x)
        .field("y", &Vector2::y)
        .property("magnitude", &Vector2::Magnitude);
    Class<Vector3>(L, "Engine", "Vector3")
        .constructor<>()
        .constructor<float, float>()
        .constructor<float, float, float>()
        .field("x", &Vector3::x)
        .field("y", &Vector3::y)
        .field("z", &Vector3::z)
        .property("magnitude", &Vector3::Magnitude)
        .staticProperty("zero", [] { return Vector3::zero(); })
        .staticProperty("one", [] { return Vector3::one(); })
        .staticFunction("Distance", &Vector3::Distance)
        .staticFunction("Lerp", &Vector3::Lerp);
    Class<Vector4>(L, "Engine", "Vector4")
        .constructor<>()
        .constructor<float, float, float, float>()
        .field("x", &Vector4::x)
        .field("y", &Vector4::y)
        .field("z", &Vector4::z)
        .field("w", &Vector4::w);
    Class<Ray>(L, "Engine", "Ray")
        .constructor<Vector3, Vector3>()
        .field("origin", &Ray::origin)
        .field("direction", &Ray::direction)
        .method("GetPoint", &Ray::GetPoint);
    Class<Color>(L, "Engine", "Color")
        .constructor<>()
        .constructor<float, float, float>()
        .constructor<float, float, float, float>()
        .field("r", &Color::r)
        .field("g", &Color::g)
        .field("b", &Color::b)
        .field("a", &Color::a)
        .staticProperty("white", [] { return Color::white(); })
        .staticProperty("black", [] { return Color::black(); })
        .staticProperty("clear", [] { return Color::clear(); });
}

void OpenObjects(LuaState& L) {
    ObjectClass<Object>(L, "Engine", "Object").method("GetInstanceID", &Object::GetInstanceID);
    ObjectClass<GameObject, Object>(L, "Engine", "GameObject")
        .staticFunction("New", [](std::optional<std::string> name) { return Ref<GameObject>(GameObject::Create(name.value_or("GameObject"))); })
        .staticFunction("Find", [](const std::string& name) { return Ref<GameObject>(GameObject::Find(name)); })
        .staticFunction("Destroy", [](Object* o, std::optional<double> delay) { World::Get().Destroy(o, delay.value_or(0)); })
        // A copy of the object (a template's copy is active as its template says).
        .staticFunction("Instantiate", [](const GameObject* original, std::optional<Transform*> parent) {
            return Ref<GameObject>(ObjectTemplate::Instantiate(original, parent.value_or(nullptr)));
        })
        .staticFunction("DontDestroyOnLoad", [](GameObject* o) { World::Get().DontDestroyOnLoad(o); })
        .property("name", [](const GameObject& g) { return g.name(); }, [](GameObject& g, const std::string& n) { g.SetName(n); })
        .property("tag", [](const GameObject& g) { return g.tag(); }, [](GameObject& g, const std::string& t) { g.SetTag(t); })
        .property("layer", [](const GameObject& g) { return g.layer(); }, [](GameObject& g, int l) { g.SetLayer(l); })
        .property("activeSelf", &GameObject::activeSelf)
        .property("activeInHierarchy", &GameObject::activeInHierarchy)
        .property("transform", [](const GameObject& g) { return Ref<Transform>(g.transform()); })
        .method("SetActive", &GameObject::SetActive)
        .method("CompareTag", [](const GameObject& g, const std::string& t) { return g.CompareTag(t); })
        .method("GetComponent", [](const GameObject& g, const std::string& type) { return Ref<Component>(g.GetComponent(type)); })
        .method("AddComponent", [](GameObject& g, const std::string& type) { return Ref<Component>(AddComponentByName(g, type)); })
        .method("SendMessage", [](GameObject& g, const std::string& m, std::optional<std::string> arg) { return g.SendMessage(m, arg); });
    ObjectClass<Component, Object>(L, "Engine", "Component")
        .property("gameObject", [](const Component& c) { return Ref<GameObject>(c.gameObject()); })
        .property("transform", [](const Component& c) { return Ref<Transform>(c.transform()); })
        .property("name", [](const Component& c) { return c.name(); })
        .property("enabled", &Component::enabled, &Component::SetEnabled)
        .method("GetComponent", [](const Component& c, const std::string& type) { return Ref<Component>(c.gameObject()->GetComponent(type)); });
    ObjectClass<WebViewComponent, Component>(L, "Engine", "WebViewComponent")
        .field("url", &WebViewComponent::url)
        .property("visible", &WebViewComponent::visible)
        .property("loading", &WebViewComponent::loading)
        .property("currentUrl", [](const WebViewComponent& v) { return v.currentUrl(); })
        .method("CanGoBack", &WebViewComponent::CanGoBack)
        .method("CanGoForward", &WebViewComponent::CanGoForward)
        .method("RequestClose", &WebViewComponent::RequestClose);
    ObjectClass<Transform, Component>(L, "Engine", "Transform")
        .property("position", &Transform::position, &Transform::SetPosition)
        .property("localPosition", &Transform::localPosition, &Transform::SetLocalPosition)
        .property("eulerAngles", &Transform::eulerAngles, &Transform::SetEulerAngles)
        .property("localEulerAngles", &Transform::localEulerAngles, &Transform::SetLocalEulerAngles)
        .property("localScale", &Transform::localScale, &Transform::SetLocalScale)
        .property("parent", [](const Transform& t) { return Ref<Transform>(t.parent()); },
                  [](Transform& t, Transform* p) { t.SetParent(p); })
        .property("childCount", &Transform::childCount)
        .method("SetParent", [](Transform& t, Transform* p, std::optional<bool> stays) { t.SetParent(p, stays.value_or(true)); })
        .method("Find", [](const Transform& t, const std::string& path) { return Ref<Transform>(t.Find(path)); })
        .method("GetChild", [](const Transform& t, int i) { return Ref<Transform>(t.GetChild(i)); })
        .method("Translate", &Transform::Translate)
        .method("SetAsLastSibling", &Transform::SetAsLastSibling)
        .method("SetAsFirstSibling", &Transform::SetAsFirstSibling);
}

struct TimeTag {};
struct ApplicationTag {};
struct InputTag {};
struct DebugTag {};

void OpenStatics(LuaState& L) {
    Class<TimeTag>(L, "Engine", "Time")
        .staticProperty("deltaTime", &Time::deltaTime)
        .staticProperty("unscaledDeltaTime", &Time::unscaledDeltaTime)
        .staticProperty("fixedDeltaTime", &Time::fixedDeltaTime, &Time::SetFixedDeltaTime)
        .staticProperty("timeScale", &Time::timeScale, &Time::SetTimeScale)
        .staticProperty("time", &Time::time)
        .staticProperty("frameCount", &Time::frameCount)
        .staticProperty("realtimeSinceStartup", &Time::realtimeSinceStartup);
    Class<ApplicationTag>(L, "Engine", "Application")
        .staticFunction("Quit", &Application::Quit)
        .staticFunction("OpenURL", &Application::OpenURL)
        .staticProperty("platform", [] { return std::string(PlatformName(Application::platform())); })
        .staticProperty("isMobilePlatform", &Application::isMobilePlatform)
        .staticProperty("persistentDataPath", [] { return Application::persistentDataPath(); })
        .staticProperty("dataPath", [] { return Application::dataPath(); })
        .staticProperty("targetFrameRate", &Application::targetFrameRate, &Application::SetTargetFrameRate);
    Class<InputTag>(L, "Engine", "Input")
        .staticProperty("mousePosition", &Input::mousePosition)
        .staticProperty("touchCount", &Input::touchCount)
        .staticFunction("GetMouseButton", &Input::GetMouseButton)
        .staticFunction("GetMouseButtonDown", &Input::GetMouseButtonDown)
        .staticFunction("GetMouseButtonUp", &Input::GetMouseButtonUp)
        .staticFunction("GetKey", &Input::GetKey)
        .staticFunction("GetKeyDown", &Input::GetKeyDown);
    Class<DebugTag>(L, "Engine", "Debug")
        .staticFunction("Log", &DebugLog<LogLevel::Info>)
        .staticFunction("LogWarning", &DebugLog<LogLevel::Warning>)
        .staticFunction("LogError", &DebugLog<LogLevel::Error>);
}

}  // namespace

void open_engine(LuaState& L) {
    OpenMath(L);
    OpenObjects(L);
    OpenStatics(L);
    open_engine_ui(L);
    open_engine_pointer_input(L);
}

}  // namespace quendra
