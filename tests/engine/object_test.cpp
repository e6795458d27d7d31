// Refs, destruction, activation, hierarchy and scene loading.
#include <gtest/gtest.h>

#include "engine/core/object_template.h"
#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "support/engine_fixture.h"

namespace quendra {
namespace {

// Drives game objects through creation, activation, parenting, destruction, scene loads and
// template instantiation, then checks the outcome through Refs, name lookups, hook counters and
// captured log lines. Probe is the shared component: its hooks count their calls, and its data
// fields can be filled from a template once a test has registered them by name. Timing matters
// throughout, because a destroy requested inside a frame takes effect when that frame ends, while
// one requested outside a frame is immediate.
class ObjectTest : public test::EngineTest {};

struct Probe : Component {
    QUENDRA_COMPONENT(Probe)
public:
    // Counters instead of flags, so a hook that runs twice shows up as well as one that never
    // runs.
    int awake = 0, enable = 0, disable = 0, destroyed = 0;
    int value = 0;
    std::string label;
    // A template gives this as a path string such as "Inner/Leaf", which is resolved to the
    // object.
    Ref<GameObject> target;
    void Awake() override { ++awake; }
    void OnEnable() override { ++enable; }
    void OnDisable() override { ++disable; }
    void OnDestroy() override { ++destroyed; }
};

TEST_F(ObjectTest, RefReadsNullAfterDeferredDestroy) {
    auto* go = GameObject::Create("a");
    auto* p = go->AddComponent<Probe>();
    Ref<GameObject> rgo(go);
    Ref<Probe> rp(p);
    World::Get().Tick(0.016);
    World::Get().AtEndOfFrame([] {});
    // Inside a frame the destroy waits for the frame's end.
    struct Killer : Component {
        Ref<GameObject> victim;
        bool sawAlive = false;
        void Update() override {
            // Once the victim is gone the Ref tests false, so a later tick skips this block and
            // sawAlive keeps the answer taken right after the Destroy call.
            if (victim) {
                World::Get().Destroy(victim.Get());
                sawAlive = static_cast<bool>(victim);
            }
        }
    };
    auto* k = GameObject::Create("k")->AddComponent<Killer>();
    k->victim = rgo;
    World::Get().Tick(0.016);
    World::Get().Tick(0.016);
    EXPECT_TRUE(k->sawAlive);
    EXPECT_FALSE(rgo);
    // Only the object was destroyed, yet the Ref to its component reads null too, because
    // components go with their object.
    EXPECT_FALSE(rp);
    EXPECT_EQ(rp.Get(), nullptr);
    // A new object in the same slot does not revive the old handle.
    auto* other = GameObject::Create("b");
    EXPECT_FALSE(rgo);
    EXPECT_EQ(GameObject::Find("b"), other);
}

TEST_F(ObjectTest, DelayedDestroyAndChildrenGoWithParent) {
    auto* parent = GameObject::Create("p");
    auto* child = GameObject::Create("c");
    child->transform()->SetParent(parent->transform());
    auto* probe = child->AddComponent<Probe>();
    Ref<GameObject> rc(child);
    World::Get().Destroy(parent, 0.5);
    // Four frames of 0.1 stop at 0.4, short of the 0.5 delay, and two more reach 0.6, past it.
    // Neither check lands on 0.5 exactly, where rounding of the summed steps could decide the
    // result.
    Frames(4, 0.1);
    EXPECT_TRUE(rc);
    Frames(2, 0.1);
    EXPECT_FALSE(rc);
    (void)probe;
}

TEST_F(ObjectTest, ShutdownSurvivesAnOnDestroyThatDestroysAnotherRoot) {
    // Outside a frame the destroy is immediate: the other root goes before its turn comes.
    struct Owner : Component {
        Ref<GameObject> other;
        void OnDestroy() override {
            if (other) World::Get().Destroy(other.Get());
        }
    };
    auto* owner = GameObject::Create("owner")->AddComponent<Owner>();
    auto* other = GameObject::Create("other");
    auto* probe = other->AddComponent<Probe>();
    owner->other = other;
    Ref<Probe> seen(probe);
    // The owner's OnDestroy removes a second root during this call, so shutdown must not keep raw
    // pointers to roots it has yet to visit.
    World::Shutdown();
    EXPECT_FALSE(seen);
    // Get() after Shutdown must still give a usable world, and an empty one.
    EXPECT_TRUE(World::Get().objects().empty());
}

TEST_F(ObjectTest, ActiveStateDrivesEnableHooksAndLookup) {
    auto* root = GameObject::Create("root");
    auto* child = GameObject::Create("child");
    child->transform()->SetParent(root->transform());
    auto* p = child->AddComponent<Probe>();
    // Adding to an active object enables the component within the call, with no frame needed.
    EXPECT_EQ(p->enable, 1);
    // The child's own flag is untouched; the hooks fire because its state in the hierarchy
    // changed.
    root->SetActive(false);
    EXPECT_EQ(p->disable, 1);
    EXPECT_FALSE(child->activeInHierarchy());
    // Find passes over inactive objects, so a null here does not mean the child was destroyed.
    EXPECT_EQ(GameObject::Find("child"), nullptr);
    root->SetActive(true);
    EXPECT_EQ(p->enable, 2);
    EXPECT_EQ(GameObject::Find("root/child"), child);

    // A component added to an inactive object wakes when the object is activated.
    auto* sleeper = GameObject::Create("sleeper");
    sleeper->SetActive(false);
    auto* q = sleeper->AddComponent<Probe>();
    EXPECT_EQ(q->awake, 0);
    sleeper->SetActive(true);
    EXPECT_EQ(q->awake, 1);
}

TEST_F(ObjectTest, WorldSpaceFollowsTheParent) {
    auto* parent = GameObject::Create("p");
    parent->transform()->SetLocalPosition({10, 0, 0});
    parent->transform()->SetLocalScale({2, 2, 2});
    parent->transform()->SetLocalEulerAngles({0, 0, 90});
    auto* child = GameObject::Create("c");
    child->transform()->SetParent(parent->transform(), false);
    child->transform()->SetLocalPosition({1, 0, 0});
    // The child's (1, 0, 0) is scaled by 2 to (2, 0, 0), turned 90 degrees about z to (0, 2, 0),
    // then moved by the parent's (10, 0, 0), giving (10, 2, 0).
    Vector3 p = child->transform()->position();
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);
    // Re-parenting keeps the world position by default.
    child->transform()->SetParent(nullptr);
    // Without a parent, local values equal world values, so the y of 2 and the parent's scale of 2
    // must now be stored in the child itself.
    EXPECT_NEAR(child->transform()->localPosition().y, 2, 1e-4);
    EXPECT_NEAR(child->transform()->localScale().x, 2, 1e-4);
}

TEST_F(ObjectTest, SceneLoadKeepsOnlyObjectsMarkedToSurvive) {
    test::TempDir dir;
    test::WriteFile(dir / "Scenes/main.scene.json", R"({"objects":[{"name":"fromScene"}]})");
    // The mount has to come before the load, since the scene name "main" is looked up as
    // Scenes/main.scene.json under the mounted directory.
    ASSERT_TRUE(BuiltinResources::Mount(dir.str()));
    auto* kept = GameObject::Create("kept");
    World::Get().DontDestroyOnLoad(kept);
    GameObject::Create("dropped");
    int loaded = 0;
    // The comparison adds 1 only when the name is "main", so a missing, repeated or wrongly named
    // callback makes the total differ from 1.
    SceneManager::AddSceneLoaded([&](const std::string& n) { loaded += n == "main"; });
    SceneManager::LoadScene("main");
    EXPECT_EQ(loaded, 1);
    EXPECT_NE(GameObject::Find("kept"), nullptr);
    EXPECT_EQ(GameObject::Find("dropped"), nullptr);
    EXPECT_NE(GameObject::Find("fromScene"), nullptr);

    LogCapture log;
    SceneManager::LoadScene("nowhere");
    EXPECT_TRUE(log.ContainsPart("Scene 'nowhere'"));
}

TEST_F(ObjectTest, MalformedTemplateIsOneErrorNamingTheKeyAndLeavesNothing) {
    // Registered so that the cases naming type "Probe" get past the type lookup and fail on the
    // "enabled" flag or the field value instead.
    ComponentRegistry::Register<Probe>().field("value", &Probe::value);
    struct Case {
        const char* name;
        const char* json;
        const char* error;  // the end of the one error line
    };
    // Errors spell the key as a path from the root, so a bad flag on the second child reads
    // children[1].active. The out-of-range case uses 2.2e44, far beyond an int, which must be
    // refused and not narrowed.
    const Case cases[] = {
        {"active a string", R"({"name": "a", "active": "yes"})", "\"active\" must be a boolean, not a string"},
        {"child active a number", R"({"children": [{"name": "c"}, {"active": 1}]})",
         "\"children[1].active\" must be a boolean, not an integer"},
        {"deep child", R"({"children": [{"children": [{"active": null}]}]})",
         "\"children[0].children[0].active\" must be a boolean, not null"},
        {"name a number", R"({"name": 5})", "\"name\" must be a string, not an integer"},
        {"layer with a fraction", R"({"layer": 1.5})", "\"layer\" must be an integer, not a number with a fraction"},
        {"position a string", R"({"position": "up"})", "\"position\" does not have the expected shape (it is a string)"},
        {"children an object", R"({"children": {"a": 1}})", "\"children\" must be an array, not an object"},
        {"child a string", R"({"children": ["c"]})", "\"children[0]\" must be an object, not a string"},
        {"component without type", R"({"components": [{}]})", "\"components[0].type\" is missing"},
        {"component enabled a string", R"({"components": [{"type": "Probe", "enabled": "no"}]})",
         "\"components[0].enabled\" must be a boolean, not a string"},
        {"component field of the wrong type", R"({"components": [{"type": "Probe", "fields": {"value": "x"}}]})",
         "\"components[0].fields.value\" has the wrong type"},
        {"integer field out of range", R"({"components": [{"type": "Probe", "fields": {"value": 2.2e44}}]})",
         "\"components[0].fields.value\" has the wrong type"},
        {"root not an object", R"([1, 2])", "\"root\" must be an object, not an array"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted before the attempt, so that the comparison at the end catches a partly built
        // tree whatever the world already held.
        const size_t objects = World::Get().objects().size();
        LogCapture log;
        EXPECT_EQ(ObjectTemplate::Instantiate(nlohmann::json::parse(c.json), nullptr, "t.json"), nullptr);
        ASSERT_EQ(log.Lines().size(), 1u);
        const std::string line = log.Lines()[0].text;
        // With a start position of 0, rfind can match only at the beginning of the line, which
        // makes this a prefix check.
        EXPECT_EQ(line.rfind("bad object template: t.json: ", 0), 0u) << line;
        EXPECT_NE(line.find(c.error), std::string::npos) << line;
        EXPECT_EQ(World::Get().objects().size(), objects) << "nothing half-built is left";
    }
}

TEST_F(ObjectTest, SceneWithAMalformedObjectLoadsTheRest) {
    test::TempDir dir;
    test::WriteFile(dir / "Scenes/main.scene.json", R"({"objects": [{"name": "bad", "active": "no"}, {"name": "good"}]})");
    // Here "objects" itself has the wrong type, so the whole scene is refused, whereas one bad
    // entry inside a proper list costs only that entry.
    test::WriteFile(dir / "Scenes/broken.scene.json", R"({"objects": {"name": "x"}})");
    ASSERT_TRUE(BuiltinResources::Mount(dir.str()));
    LogCapture log;
    SceneManager::LoadScene("main");
    EXPECT_NE(GameObject::Find("good"), nullptr);
    EXPECT_EQ(GameObject::Find("bad"), nullptr);
    EXPECT_TRUE(log.ContainsPart("Scenes/main: objects[0]: \"active\" must be a boolean, not a string"));
    // Cleared so that the last check sees only what the second load logs.
    log.Clear();
    // An unchanged count shows that the refused scene was not counted as a load.
    const int loads = SceneManager::LoadCount();
    SceneManager::LoadScene("broken");
    EXPECT_EQ(SceneManager::LoadCount(), loads);
    EXPECT_NE(GameObject::Find("good"), nullptr) << "a scene that cannot load leaves the current one";
    EXPECT_TRUE(log.ContainsPart("\"objects\" must be an array, not an object"));
}

TEST_F(ObjectTest, TemplatesSetFieldsBeforeAwakeAndCopiesAreDeep) {
    ComponentRegistry::Register<Probe>()
        .field("value", &Probe::value)
        .field("label", &Probe::label)
        .field("target", &Probe::target);
    auto tmpl = nlohmann::json::parse(R"({
        "name": "panel",
        "components": [{"type": "Probe", "fields": {"value": 7, "label": "hi", "target": "Inner/Leaf"}}],
        "children": [{"name": "Inner", "active": false, "children": [{"name": "Leaf"}]}]
    })");
    auto* go = ObjectTemplate::Instantiate(tmpl);
    ASSERT_NE(go, nullptr);
    auto* p = go->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->awake, 1);
    EXPECT_EQ(p->value, 7);
    // The target lies in a child and beneath an inactive object, so the path can be resolved only
    // after the children exist, and not through the lookup that skips inactive objects.
    ASSERT_TRUE(p->target);
    EXPECT_EQ(p->target->name(), "Leaf");
    EXPECT_FALSE(go->transform()->Find("Inner")->gameObject()->activeSelf());

    // This overload takes a live object as its source instead of JSON.
    auto* copy = ObjectTemplate::Instantiate(go);
    ASSERT_NE(copy, nullptr);
    auto* cp = copy->GetComponent<Probe>();
    EXPECT_EQ(cp->label, "hi");
    // The copy's reference points into the copy, not the original.
    EXPECT_TRUE(cp->target->transform()->IsChildOf(copy->transform()));
    // Lookup by the registered type name must return the same instance as the typed lookup.
    EXPECT_EQ(copy->GetComponent("Probe"), cp);

    LogCapture log;
    // An unknown type refuses the whole template instead of leaving out the one component.
    EXPECT_EQ(ObjectTemplate::Instantiate(nlohmann::json::parse(R"({"components":[{"type":"Nope"}]})")), nullptr);
    EXPECT_TRUE(log.ContainsPart("unknown component type Nope"));
}

}  // namespace
}  // namespace quendra
