// A type described once: templates set its fields, scripts read and write the same fields, enum
// values cross by name both ways, and each side sees only what the description shows it.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/component_registry.h"
#include "engine/core/log.h"
#include "engine/core/object_template.h"
#include "engine/lua/binding.h"
#include "support/engine_fixture.h"

namespace quendra {

// Checks that one TypeDescription per component serves both the template loader and the Lua
// binding. The fixture registers the described types with ComponentRegistry and binds them in its
// own Lua state. Each test then goes in on one side and looks from the other: FromTemplate builds
// a component from JSON and Eval reads it in Lua, or a script writes a field and Written turns it
// back into JSON. Enum values cross as names in templates and as numbers in the Lua table
// Test.GaugeMode. Bad template values must give no object and a single log line.
enum class GaugeMode { Off, Slow, Fast };
// The names pair with the enumerators by position, so a new enumerator needs its name at the same
// place in this list. With three names the valid template numbers are 0 to 2.
QUENDRA_DESCRIBE_ENUM(GaugeMode, "Off", "Slow", "Fast")

struct DescribedGauge : Component {
    QUENDRA_COMPONENT(DescribedGauge)
public:
    int level = 0;
    GaugeMode mode = GaugeMode::Off;
    Ref<GameObject> target;
    std::string note;  // templates only
    int hits = 0;      // scripts only
    float fill() const { return fill_; }
    // Clamps to 0..1, so 3.5 is stored as 1 and -2 as 0. The tests use this to tell a call of the
    // setter from a plain write to the member.
    void SetFill(float f) { fill_ = f < 0 ? 0 : (f > 1 ? 1 : f); }

private:
    float fill_ = 0;
};

struct DescribedBigGauge : DescribedGauge {
    QUENDRA_COMPONENT(DescribedBigGauge)
public:
    int extra = 0;
};

// A specialisation must be declared before the first use that would instantiate it, so both
// descriptions stand ahead of the fixture that registers the types.
template <>
struct TypeDescription<DescribedGauge> {
    using Base = Component;
    // Being a template on D, the one list can be walked by any describer that offers field and
    // property, so the two sides cannot drift apart.
    template <class D>
    static void Describe(D& d) {
        d.field("level", &DescribedGauge::level);
        d.field("mode", &DescribedGauge::mode);
        d.field("target", &DescribedGauge::target);
        // The member behind this is private and has a range to keep, so the description names the
        // getter and setter instead of a member pointer.
        d.property("fill", &DescribedGauge::fill, &DescribedGauge::SetFill);
        d.field("note", &DescribedGauge::note, kTemplatesOnly);
        d.field("hits", &DescribedGauge::hits, kScriptsOnly);
    }
};

template <>
struct TypeDescription<DescribedBigGauge> {
    using Base = DescribedGauge;
    template <class D>
    static void Describe(D& d) {
        // Lists only what this type adds; level, mode and the rest are reached through Base.
        d.field("extra", &DescribedBigGauge::extra);
    }
};

namespace {

class TypeDescriptionTest : public test::EngineTest {
protected:
    // Bases are bound ahead of the classes derived from them. GameObject and Component are bound
    // by hand because the scripts below read g.target.name and g.gameObject, and the enum table is
    // needed for Test.GaugeMode.
    void SetUp() override {
        test::EngineTest::SetUp();
        ComponentRegistry::RegisterDescribed<DescribedGauge>();
        ComponentRegistry::RegisterDescribed<DescribedBigGauge>();
        ObjectClass<GameObject>(lua, "Engine", "GameObject").property("name", &GameObject::name);
        ObjectClass<Component>(lua, "Engine", "Component").property("gameObject", &Component::gameObject);
        DescribedEnum<GaugeMode>(lua, "Test");
        DescribedClass<DescribedGauge>(lua, "Test");
        DescribedClass<DescribedBigGauge>(lua, "Test");
    }

    // The gauge of a fresh object made from a template with these fields.
    template <class T = DescribedGauge>
    T* FromTemplate(const std::string& fields) {
        // The root is named g and has one child, Needle, which gives an object path something to
        // resolve to. The fields argument is pasted in as raw JSON, so it must be a whole object,
        // at least {}.
        const std::string text = R"({"name": "g", "children": [{"name": "Needle"}], "components": [{"type": ")" +
                                 std::string(T::kTypeName) + R"(", "fields": )" + fields + "}]}";
        GameObject* go = ObjectTemplate::InstantiateText(text, "gauge.json");
        // A refused template gives null here, which the error test expects and the others assert
        // against.
        return go ? go->GetComponent<T>() : nullptr;
    }

    // The field as a template copy of the component writes it.
    static nlohmann::json Written(const Component& c, const std::string& name) {
        // Looks up the component's own type name, so a DescribedBigGauge passed as Component& is
        // still searched with its full field list, inherited ones included. The type must be
        // registered, as the result is dereferenced.
        const auto* type = ComponentRegistry::Find(c.TypeName());
        for (const auto* f : ComponentRegistry::AllFields(*type))
            if (f->name == name) return f->write(c, TemplateRefs(c.gameObject()));
        return "<no such template field>";
    }

    // Wrapping the expression in tostring lets numbers, booleans and strings be compared alike: a
    // level of 7 comes back as "7". A script error is returned as text too, so it shows up in the
    // failed comparison.
    std::string Eval(Component* c, const std::string& expr) {
        lua.SetGlobal("g", Ref<Component>(c));
        LuaResult r = lua.DoString("return tostring(" + expr + ")", "t.lua");
        return r.ok ? r[0].ToString() : "error: " + r.error;
    }

    LuaState lua;
};

TEST_F(TypeDescriptionTest, AFieldSetByATemplateReadsTheSameFromScripts) {
    struct Case {
        const char* name;
        const char* fields;
        const char* script;  // read from Lua, as a string
        const char* expect;
    };
    const Case cases[] = {
        {"plain field", R"({"level": 7})", "g.level", "7"},
        {"enum by name", R"({"mode": "Fast"})", "g.mode == Test.GaugeMode.Fast", "true"},
        {"enum by number", R"({"mode": 1})", "g.mode == Test.GaugeMode.Slow", "true"},
        {"object path below the root", R"({"target": "Needle"})", "g.target.name", "Needle"},
        {"accessor runs its setter", R"({"fill": 3.5})", "g.fill", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DescribedGauge* g = FromTemplate(c.fields);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(Eval(g, c.script), c.expect);
    }
}

TEST_F(TypeDescriptionTest, AFieldWrittenByScriptsReadsBackInTemplateForm) {
    struct Case {
        const char* name;
        const char* script;
        const char* field;
        nlohmann::json expect;
    };
    // A target that is the component's own object, the template root, is written as "."; a fill of
    // -2 passes through the setter and reads back as 0.
    const Case cases[] = {
        {"plain field", "g.level = 12", "level", 12},
        {"enum value written as its name", "g.mode = Test.GaugeMode.Slow", "mode", "Slow"},
        {"object as its path in the template", "g.target = g.gameObject", "target", "."},
        {"accessor clamps", "g.fill = -2", "fill", 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DescribedGauge* g = FromTemplate("{}");
        ASSERT_NE(g, nullptr);
        lua.SetGlobal("g", Ref<DescribedGauge>(g));
        LuaResult r = lua.DoString(c.script, "t.lua");
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(Written(*g, c.field), c.expect);
    }
}

TEST_F(TypeDescriptionTest, EachSideSeesWhatTheDescriptionShowsIt) {
    struct Case {
        const char* member;
        bool inTemplates;
        bool toScripts;
    };
    const Case cases[] = {
        {"level", true, true}, {"mode", true, true}, {"fill", true, true},
        {"note", true, false}, {"hits", false, true},
    };
    const auto* type = ComponentRegistry::Find("DescribedGauge");
    ASSERT_NE(type, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        bool inTemplates = false;
        for (const auto* f : ComponentRegistry::AllFields(*type)) inTemplates = inTemplates || f->name == c.member;
        EXPECT_EQ(inTemplates, c.inTemplates);
        EXPECT_EQ(ClassHasMember(lua, "Test.DescribedGauge", c.member), c.toScripts);
    }
    // A template naming a field scripts alone have leaves it and says so.
    LogCapture log;
    DescribedGauge* g = FromTemplate(R"({"hits": 3, "note": "kept"})");
    ASSERT_NE(g, nullptr);
    // The unknown field is skipped without refusing the template: the object exists, hits keeps
    // its default and note beside it is still set.
    EXPECT_EQ(g->hits, 0);
    EXPECT_EQ(g->note, "kept");
    EXPECT_TRUE(log.ContainsPart("template field DescribedGauge.hits is unknown"));
}

TEST_F(TypeDescriptionTest, ADerivedTypeInheritsTheDescribedFieldsOnBothSides) {
    DescribedBigGauge* g = FromTemplate<DescribedBigGauge>(R"({"level": 4, "extra": 9, "mode": "Slow"})");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(Eval(g, "g.level + g.extra"), "13");
    EXPECT_EQ(Eval(g, "g.mode == Test.GaugeMode.Slow"), "true");
    EXPECT_EQ(Written(*g, "level"), 4);
}

TEST_F(TypeDescriptionTest, EnumTableHoldsEveryDescribedName) {
    struct Case {
        const char* name;
        GaugeMode value;
    };
    const Case cases[] = {{"Off", GaugeMode::Off}, {"Slow", GaugeMode::Slow}, {"Fast", GaugeMode::Fast}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LuaResult r = lua.DoString(std::string("return Test.GaugeMode.") + c.name, "t.lua");
        ASSERT_TRUE(r.ok) << r.error;
        // Scripts see the enumerator's number while the JSON conversion below gives its name, so
        // this row checks both forms of one value.
        EXPECT_EQ(r[0].ToNumber(), static_cast<double>(c.value));
        nlohmann::json j = c.value;
        EXPECT_EQ(j, c.name);
    }
}

TEST_F(TypeDescriptionTest, BadTemplateValuesAreOneClearError) {
    struct Case {
        const char* name;
        const char* fields;
        const char* error;  // part of the one error line
    };
    const Case cases[] = {
        {"unknown enum name", R"({"mode": "Warp"})", "unknown enumeration name Warp"},
        {"enum number out of range", R"({"mode": 3})", "enumeration value out of range"},
        {"negative enum number", R"({"mode": -1})", "enumeration value out of range"},
        {"enum of the wrong type", R"({"mode": true})", "\"components[0].fields.mode\" has the wrong type for DescribedGauge.mode"},
        {"field of the wrong type", R"({"level": "high"})", "\"components[0].fields.level\" has the wrong type for DescribedGauge.level"},
        {"accessor of the wrong type", R"({"fill": [1]})", "\"components[0].fields.fill\" has the wrong type for DescribedGauge.fill"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_EQ(FromTemplate(c.fields), nullptr);
        // Exactly one line, so the refusal is not reported again by an outer layer.
        ASSERT_EQ(log.Lines().size(), 1u);
        const std::string line = log.Lines()[0].text;
        // With a start position of 0, rfind can only match at the very beginning, which makes this
        // a prefix check.
        EXPECT_EQ(line.rfind("bad object template: gauge.json: ", 0), 0u) << line;
        EXPECT_NE(line.find(c.error), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace quendra
