// The class-registration DSL: members, overloads, conversions, misuse messages and lifetimes.
#include "engine/lua/lua_class.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/core/log.h"
#include "engine/lua/lua_state.h"

namespace quendra {
namespace {

// Exercises the binding layer that exposes C++ classes, enumerations and free functions to Lua.
// The fixture registers a few small types in a fresh LuaState for each test; the tests then run
// short scripts and compare the returned values, or the error text, with what C++ expects. Static
// counters on the sample types show when instances are created and destroyed, and two fixture
// members stand for objects that C++ owns or merely points to. The alias tests at the end use a
// state of their own, because they need to set up the home table before anything is registered.
enum class Mode { Off = 0, Slow = 1, Fast = 2 };

// Counts live instances: each constructor adds one and the destructor takes one off. Assignment
// creates no object, so it leaves the count alone. A test compares the count before and after a
// collection to find leaked or doubly destroyed copies.
struct Tracked {
    static inline int alive = 0;
    int value = 0;
    Tracked() { ++alive; }
    explicit Tracked(int v) : value(v) { ++alive; }
    Tracked(const Tracked& o) : value(o.value) { ++alive; }
    Tracked& operator=(const Tracked&) = default;
    ~Tracked() { --alive; }
};

struct Counter {
    static inline int created = 0;
    static inline bool verbose = false;
    int value = 0;
    std::string label;
    const int id = 7;
    // A class-type member starting at 3, so a script that changes its own copy can be told from
    // one that reaches the member. It also adds one to Tracked::alive for each living Counter.
    Tracked inner{3};
    Mode mode = Mode::Off;
    LuaFunction callback;

    Counter() { ++created; }
    explicit Counter(int v) : value(v) { ++created; }
    explicit Counter(std::string_view l) : label(l) { ++created; }
    Counter(int v, std::string_view l) : value(v), label(l) { ++created; }

    int Add(int a, int b) { return value += a + b; }
    // The three overloads put a different word in front of their result, so the returned text
    // shows which one the binding chose.
    std::string Put(int n) { return "int " + std::to_string(n); }
    std::string Put(const std::string& s) { return "string " + s; }
    std::string Put(int a, int b) { return "two " + std::to_string(a + b); }
    int Value() const { return value; }
    void SetValue(int v) { value = v; }
    Counter& Self() { return *this; }
    void SetMode(Mode m) { mode = m; }
    Mode GetMode() const { return mode; }
    // Takes the vector by value, so converted copies of the elements are alive when the exception
    // is thrown. The size in the message proves that they all arrived.
    void Explode(std::vector<Tracked> held) { throw std::runtime_error("boom " + std::to_string(held.size())); }
    // The narrow parameter is the point: 300 is a valid Lua number but does not fit 0 to 255.
    void SetByte(uint8_t b) { value = b; }
    void OnDone(LuaFunction f) { callback = std::move(f); }
    // Returns -1 while no callback is set; otherwise passes value to the callback and returns its
    // first result as an integer.
    int Fire() { return callback ? static_cast<int>(callback.Call(value)[0].ToInteger()) : -1; }
};

struct Shape {
    virtual ~Shape() = default;
    int sides = 0;
    int Sides() const { return sides; }
};
// Sets the base's sides to 4, so a base method called on a square gives 4 where a plain Shape
// would give 0.
struct Square : Shape {
    Square() { sides = 4; }
    double side = 2;
    double Area() const { return side * side; }
};

int Sum(const std::vector<int>& v) {
    int s = 0;
    for (int x : v) s += x;
    return s;
}

class LuaClassTest : public ::testing::Test {
protected:
    // Runs before each test, so no script sees globals left by an earlier one. The static members
    // of the sample types are not reset here.
    void SetUp() override {
        Class<Tracked>(lua, "Test", "Tracked").constructor<int>().field("value", &Tracked::value);
        Class<Counter>(lua, "Test", "Counter")
            .constructor<>()
            .constructor<int>()
            .constructor<std::string_view>()
            .constructor<int, std::string_view>()
            .method("Add", &Counter::Add)
            .method("Put", static_cast<std::string (Counter::*)(int)>(&Counter::Put))
            .method("Put", static_cast<std::string (Counter::*)(const std::string&)>(&Counter::Put))
            .method("Put", static_cast<std::string (Counter::*)(int, int)>(&Counter::Put))
            .method("Self", &Counter::Self)
            .method("SetMode", &Counter::SetMode)
            .method("GetMode", &Counter::GetMode)
            .method("Explode", &Counter::Explode)
            .method("SetByte", &Counter::SetByte)
            .method("OnDone", &Counter::OnDone)
            .method("Fire", &Counter::Fire)
            .method("Twice", [](Counter& c, std::optional<int> times) { return c.value * times.value_or(2); })
            .method("Raw", +[](lua_State* L) -> int {
                // A raw function gets no argument or result conversion: it pushes its result
                // itself and returns how many values it pushed.
                lua_pushliteral(L, "raw");
                return 1;
            })
            .property("value", &Counter::Value, &Counter::SetValue)
            .property("double", [](const Counter& c) { return c.value * 2; })
            .field("label", &Counter::label)
            .field("id", &Counter::id)
            .field("inner", &Counter::inner)
            .staticFunction("Created", [] { return Counter::created; })
            .staticProperty("verbose", [] { return Counter::verbose; }, [](bool v) { Counter::verbose = v; });
        Enum(lua, "Test", "Mode").value("Off", Mode::Off).value("Slow", Mode::Slow).value("Fast", Mode::Fast);
        // Nested under a class instead of a namespace and given plain integers, with no C++
        // enumeration behind it.
        Enum(lua, "Test.Counter", "Kind").value("Plain", 0).value("Fancy", 1);
        Class<Shape>(lua, "Test.Geo", "Shape").method("Sides", &Shape::Sides);
        // Naming Shape as the base lets a square answer Sides, which is registered for Shape
        // alone, and be passed where a Shape is wanted.
        Class<Square, Shape>(lua, "Test.Geo", "Square").constructor<>().method("Area", &Square::Area).field("side", &Square::side);
        Namespace(lua, "Test")
            .function("Sum", &Sum)
            .function("Squares", [](int n) {
                std::vector<std::string> out;
                for (int i = 1; i <= n; ++i) out.push_back(std::to_string(i * i));
                return out;
            })
            .function("Invert", [](const std::map<std::string, int>& m) {
                // Keys and values change places, so {a = 1, b = 2} becomes {[1] = "a", [2] = "b"}.
                // If two keys share a value, the later key in map order wins.
                std::map<int, std::string> out;
                for (const auto& [k, v] : m) out[v] = k;
                return out;
            })
            .function("Bytes", [](const std::string& s) { return std::vector<uint8_t>(s.rbegin(), s.rend()); })
            .function("Length", [](std::string_view s) { return s.size(); })
            .function("Pair", [](int a) { return std::make_tuple(a, a + 1, std::string("x")); })
            .function("Sides", [](const Shape& s) { return s.Sides(); })
            .function("ModeName", [](Mode m) { return m == Mode::Fast ? "fast" : "other"; })
            .function("Keep", [this](Counter* c) { kept = c; })
            .function("Kept", [this]() -> Counter* { return kept; })
            .function("Copy", [this]() -> Counter { return held; })
            .function("Held", [this]() -> Counter& { return held; });
    }

    // The chunk name is what error messages start with, as in "t.lua:3:".
    LuaResult Run(const char* code) { return lua.DoString(code, "t.lua"); }

    // Members are destroyed in reverse order. The state is declared first and so goes last, after
    // held, whose callback may refer to a function living in it.
    LuaState lua;
    // Owned by the fixture. Held lends it to scripts by reference, while Copy returns a separate
    // Counter by value.
    Counter held{5};
    // A plain pointer that keeps nothing alive: a Counter made by a script stays valid here just
    // as long as Lua holds it.
    Counter* kept = nullptr;
};

// The argument count settles the calls with none and with two; for the single argument, 4 goes to
// the int constructor and "name" to the string one.
TEST_F(LuaClassTest, ConstructorsOverloadByArityAndType) {
    LuaResult r = Run(R"(
        local a, b, c, d = Test.Counter.New(), Test.Counter.New(4), Test.Counter.New("name"), Test.Counter.New(1, "x")
        return a.value, b.value, c.label, d.value, d.label)");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r[0].ToInteger(), 0);
    EXPECT_EQ(r[1].ToInteger(), 4);
    EXPECT_EQ(r[2].ToString(), "name");
    EXPECT_EQ(r[3].ToInteger(), 1);
    EXPECT_EQ(r[4].ToString(), "x");
}

// Two arguments leave one candidate, while a single argument is decided by its Lua type. 1.9 is
// still a number, so it reaches the int overload and is cut to 1.
TEST_F(LuaClassTest, MethodsOverloadByArityAndTypeExactFirst) {
    struct Case {
        const char* call;
        const char* result;
    };
    const Case cases[] = {
        {"c:Put(12)", "int 12"},
        {"c:Put('12')", "string 12"},  // a string is not taken for a number...
        {"c:Put(1, 2)", "two 3"},
        {"c:Put(1.9)", "int 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        LuaResult r = lua.DoString(std::string("local c = Test.Counter.New() return ") + c.call);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r[0].ToString(), c.result);
    }
}

TEST_F(LuaClassTest, PropertiesFieldsAndStatics) {
    // With value at 10, double gives 20, Twice without an argument falls back to 2 and gives 20,
    // and Twice(3) gives 30. Reading an unknown member gives nil, whereas assigning to one is an
    // error.
    LuaResult r = Run(R"(
        local c = Test.Counter.New(3)
        c.value = 10
        c.label = "renamed"
        local inner = c.inner
        inner.value = 99          -- a copy: the counter keeps its own
        Test.Counter.verbose = true
        return c.value, c.double, c.label, c.id, c.inner.value, Test.Counter.verbose, Test.Counter.Created() > 0,
               c:Twice(), c:Twice(3), c.nothing)");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r[0].ToInteger(), 10);
    EXPECT_EQ(r[1].ToInteger(), 20);
    EXPECT_EQ(r[2].ToString(), "renamed");
    EXPECT_EQ(r[3].ToInteger(), 7);
    EXPECT_EQ(r[4].ToInteger(), 3);
    EXPECT_TRUE(r[5].ToBoolean());
    EXPECT_TRUE(Counter::verbose);
    EXPECT_TRUE(r[6].ToBoolean());
    EXPECT_EQ(r[7].ToInteger(), 20);
    EXPECT_EQ(r[8].ToInteger(), 30);
    EXPECT_TRUE(r[9].IsNil());
    // The flag is static and outlives the fixture, so it is put back for the tests that follow.
    Counter::verbose = false;
}

// Enumeration values travel as numbers: Fast comes back as 2 and equals Test.Mode.Fast, and a bare
// 2 passed to ModeName is accepted as Fast.
TEST_F(LuaClassTest, EnumsAreTablesAndParametersTakeValueOrPlainInteger) {
    LuaResult r = Run(R"(
        local c = Test.Counter.New()
        c:SetMode(Test.Mode.Fast)
        local a = c:GetMode()
        c:SetMode(1)
        return a, c:GetMode(), Test.ModeName(Test.Mode.Fast), Test.ModeName(2), Test.ModeName(0),
               Test.Counter.Kind.Fancy, a == Test.Mode.Fast)");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r[0].ToInteger(), 2);
    EXPECT_EQ(r[1].ToInteger(), 1);
    EXPECT_EQ(r[2].ToString(), "fast");
    EXPECT_EQ(r[3].ToString(), "fast");
    EXPECT_EQ(r[4].ToString(), "other");
    EXPECT_EQ(r[5].ToInteger(), 1);
    EXPECT_TRUE(r[6].ToBoolean());
}

TEST_F(LuaClassTest, ContainersStringsAndMultipleResults) {
    LuaResult r = Run(R"(
        local sq = Test.Squares(3)
        local inv = Test.Invert({a = 1, b = 2})
        local a, b, c = Test.Pair(4)
        return Test.Sum({1, 2, 3}), Test.Sum({}), #sq, sq[1], sq[3], sq[0], inv[1], inv[2],
               Test.Bytes("ab\0c"), Test.Length("a\0b"), a, b, c, Test.Length(12))");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r[0].ToInteger(), 6);
    EXPECT_EQ(r[1].ToInteger(), 0);
    EXPECT_EQ(r[2].ToInteger(), 3);
    EXPECT_EQ(r[3].ToString(), "1");
    EXPECT_EQ(r[4].ToString(), "9");
    // Vectors become Lua arrays starting at 1, so index 0 is empty and the squares 1 and 9 sit at
    // 1 and 3.
    EXPECT_TRUE(r[5].IsNil());
    EXPECT_EQ(r[6].ToString(), "a");
    EXPECT_EQ(r[7].ToString(), "b");
    // Reversing "ab\0c" gives c, a zero byte, b, a. The explicit length of 4 is needed because the
    // expected text would otherwise end at the zero byte.
    EXPECT_EQ(*r[8].AsString(), std::string("c\0ba", 4));
    EXPECT_EQ(r[9].ToInteger(), 3);
    EXPECT_EQ(r[10].ToInteger(), 4);
    EXPECT_EQ(r[11].ToInteger(), 5);
    EXPECT_EQ(r[12].ToString(), "x");
    EXPECT_EQ(r[13].ToInteger(), 2);  // a number where a single function wants a string
}

// With a colon call the object itself is argument 1, so the 'x' in Add(1, 'x') is reported as
// number 3. A function with one candidate names the bad argument; an overloaded one lists the
// types it was given.
TEST_F(LuaClassTest, MisuseRaisesErrorsNamingTheArgument) {
    struct Case {
        const char* code;
        const char* message;
    };
    const Case cases[] = {
        {"Test.Counter.New():Add(1, 'x')", "t.lua:1: bad argument #3 to 'Add' (number expected, got string)"},
        {"Test.Counter.New():Add(1)", "t.lua:1: bad argument #3 to 'Add' (number expected, got no value)"},
        {"Test.Counter.New().Add(5, 1, 2)", "t.lua:1: bad argument #1 to 'Add' (Test.Counter expected, got number)"},
        {"Test.Counter.Add(Test.Tracked.New(1), 1, 2)",
         "t.lua:1: bad argument #1 to 'Add' (Test.Counter expected, got Test.Tracked)"},
        {"Test.Sum({1, 'a'})", "t.lua:1: bad argument #1 to 'Sum' (element 2: number expected, got string)"},
        {"Test.Sum(nil)", "t.lua:1: bad argument #1 to 'Sum' (table expected, got nil)"},
        {"Test.Counter.New():SetByte(300)", "t.lua:1: bad argument #2 to 'SetByte' (number out of range)"},
        {"Test.Counter.New():SetByte(0/0)", "t.lua:1: bad argument #2 to 'SetByte' (number out of range)"},
        {"Test.Counter.New():Put({})", "t.lua:1: no overload of 'Put' takes (Test.Counter, table)"},
        {"Test.Counter.New({})", "t.lua:1: no overload of 'New' takes (table)"},
        {"Test.Counter.New().double = 1", "t.lua:1: property 'double' of Test.Counter is read-only"},
        {"Test.Counter.New().nothing = 1", "t.lua:1: Test.Counter has no field 'nothing'"},
        {"Test.Counter.New().value = 'x'", "t.lua:1: bad argument #2 to 'value' (number expected, got string)"},
        {"Test.Sides(Test.Counter.New())", "t.lua:1: bad argument #1 to 'Sides' (Test.Geo.Shape expected, got Test.Counter)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Everything stays on one line, hence "t.lua:1:" in the messages. The error is caught
        // inside the script and returned as a value; if the call raised nothing, e would be nil
        // and the comparison would fail.
        LuaResult r = lua.DoString(std::string("local ok, e = pcall(function() ") + c.code + " end) return e", "t.lua");
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r[0].ToString(), c.message);
    }
    // Neither the failed calls nor the discarded results may leave values on the Lua stack.
    EXPECT_EQ(lua.GetTop(), 0);
}

TEST_F(LuaClassTest, ExceptionsBecomeLuaErrorsAfterArgumentsAreDestroyed) {
    // Not zero at this point: the fixture's held counter already contains one Tracked.
    const int before = Tracked::alive;
    LuaResult r = Run(R"(
        local t = Test.Tracked.New(1)
        local ok, e = pcall(function() Test.Counter.New():Explode({t, t, t}) end)
        return ok, e)");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_FALSE(r[0].ToBoolean());
    EXPECT_EQ(r[1].ToString(), "t.lua:3: C++ exception in 'Explode': boom 3");
    // Frees the script's own Tracked and the Counter with its inner one, so a difference that
    // remains can only come from the argument copies.
    lua.Collect();
    EXPECT_EQ(Tracked::alive, before);  // the vector's copies were destroyed before the error was raised
}

TEST_F(LuaClassTest, LuaOwnsWhatNewMakesAndNeverWhatCppOwns) {
    const int before = Tracked::alive;
    // Both variables are cleared before the chunk ends, leaving the two instances with no
    // reference from the script when the collector runs.
    ASSERT_TRUE(Run("local a = Test.Tracked.New(1) local b = Test.Tracked.New(2) a, b = nil, nil"));
    lua.Collect();
    EXPECT_EQ(Tracked::alive, before);

    // The object held starts at 5 and is set to 42 through h1. Copy runs after that, so the copied
    // counter reads 42 as well, which shows that h1 refers to the C++ object and not to a
    // duplicate.
    LuaResult r = Run(R"(
        local c = Test.Counter.New(8)
        local h1, h2 = Test.Held(), Test.Held()
        h1.value = 42
        Test.Keep(c)
        return rawequal(c:Self(), c), c:Self() == c, h1 == h2, rawequal(h1, h2), Test.Kept() == c, Test.Copy().value)");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r[0].ToBoolean());  // a pointer to a Lua-owned instance pushes that instance's userdata
    EXPECT_TRUE(r[1].ToBoolean());
    EXPECT_TRUE(r[2].ToBoolean());  // two views of one C++ object compare equal
    EXPECT_FALSE(r[3].ToBoolean());
    EXPECT_TRUE(r[4].ToBoolean());
    EXPECT_EQ(r[5].ToInteger(), 42);
    EXPECT_EQ(held.value, 42);
    // The counter c is no longer referenced by the script, so kept may dangle from here on and is
    // not read again.
    lua.Collect();
    EXPECT_EQ(held.value, 42);  // borrowed: not deleted by the collector
}

// With side 3 the area is 3 * 3 = 9. Sides is reached twice, once as an inherited method and once
// through a free function taking a Shape reference.
TEST_F(LuaClassTest, DerivedClassesAnswerBaseMembers) {
    LuaResult r = Run(R"(
        local s = Test.Geo.Square.New()
        s.side = 3
        return s:Sides(), s:Area(), Test.Sides(s))");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r[0].ToInteger(), 4);
    EXPECT_DOUBLE_EQ(r[1].ToNumber(), 9);
    EXPECT_EQ(r[2].ToInteger(), 4);
}

// Before a callback is set Fire gives -1; afterwards the counter's value 6 goes through the Lua
// function and comes back as 60. The function has no name in the script, so the stored LuaFunction
// is what keeps it callable.
TEST_F(LuaClassTest, FunctionParametersAndRawFunctions) {
    LuaResult r = Run(R"(
        local c = Test.Counter.New(6)
        local before = c:Fire()
        c:OnDone(function(v) return v * 10 end)
        return before, c:Fire(), c:Raw())");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r[0].ToInteger(), -1);
    EXPECT_EQ(r[1].ToInteger(), 60);
    EXPECT_EQ(r[2].ToString(), "raw");
}

TEST_F(LuaClassTest, BoxedValuesCarryInstances) {
    ASSERT_TRUE(lua.DoString("function id(...) return ... end"));
    LuaFunction identity = lua.GetFunction("id");
    // The borrowed pointer goes into Lua and back through a function that returns its arguments
    // unchanged, and must come out as the same address.
    LuaResult r = identity.Call(LuaValue::Borrow(&held));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r[0].TypeName(), "Test.Counter");
    EXPECT_EQ(r[0].AsPointer<Counter>(), &held);
    // Asking for an unrelated type gives null, not a reinterpreted pointer.
    EXPECT_EQ(r[0].AsPointer<Tracked>(), nullptr);

    LuaResult made = lua.DoString("return Test.Geo.Square.New()");
    ASSERT_TRUE(made.ok);
    // A pointer to the base class can be taken from a value whose actual type is Square.
    Shape* shape = made[0].AsPointer<Shape>();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->Sides(), 4);
    lua.Collect();  // the boxed value keeps the Lua-owned instance alive
    // The side was left at its default of 2, so the area is 2 * 2 = 4.
    EXPECT_EQ(made[0].AsPointer<Square>()->Area(), 4);
}

TEST_F(LuaClassTest, RegistrationUnderATakenNameIsRefusedAndLogged) {
    ASSERT_TRUE(Run("Taken = 5"));
    // Capturing starts before the registration, as the message is logged while that runs.
    LogCapture log;
    EXPECT_FALSE(Class<Tracked>(lua, "Taken", "Tracked").ok());
    EXPECT_TRUE(log.Contains("Lua: cannot register under Taken.Tracked: 'Taken' is not a table"));
}

// Registrations of every kind under a namespace of its own: the namespace's global table holds
// them, and the home table reaches the same table.
TEST(LuaNamespaceAliasTest, OwnNamespacesAreGlobalAndAliasedUnderHome) {
    struct Box {
        int v = 0;
    };
    LuaState lua;
    // Comes before the registrations. The list names the namespaces that stay out of Home, so
    // Apart gets a global table but no entry there.
    AliasNamespaces(lua, "Home", {"Apart"});
    Class<Box>(lua, "Ns.Deep", "Box").constructor<>().field("v", &Box::v);
    Enum(lua, "Other", "Kind").value("One", 1);
    Namespace(lua, "Third.Tools").function("Two", [] { return 2; });
    Class<Tracked>(lua, "Apart", "Tracked").constructor<>();
    // Written with the home name in front, so it lands in Home itself and creates no global called
    // Own.
    Namespace(lua, "Home.Own").function("Three", [] { return 3; });
    LuaResult r = lua.DoString(R"(
        return rawequal(Home.Ns, Ns), Ns.Deep.Box.New().v, Home.Ns.Deep.Box.New().v,
               rawequal(Home.Other, Other), Home.Other.Kind.One,
               Home.Third.Tools.Two(), Home.Apart, Home.Own.Three(), Own)");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_TRUE(r[0].ToBoolean());
    EXPECT_EQ(r[1].ToInteger(), 0);
    EXPECT_EQ(r[2].ToInteger(), 0);
    EXPECT_TRUE(r[3].ToBoolean());
    EXPECT_EQ(r[4].ToInteger(), 1);
    EXPECT_EQ(r[5].ToInteger(), 2);
    EXPECT_TRUE(r[6].IsNil());  // kept apart
    EXPECT_EQ(r[7].ToInteger(), 3);
    EXPECT_TRUE(r[8].IsNil());  // the home's own tables are not made global
}

// A clash costs the alias and nothing else: the script's own Home.Ns keeps its contents, and the
// new function is still callable through the global Ns.
TEST(LuaNamespaceAliasTest, AnAliasNameTakenByAnotherTableIsLoggedNotReplaced) {
    LuaState lua;
    ASSERT_TRUE(lua.DoString("Home = {Ns = {mine = true}}"));
    AliasNamespaces(lua, "Home", {});
    LogCapture log;
    Namespace(lua, "Ns").function("F", [] { return 1; });
    EXPECT_TRUE(log.Contains("Lua: Home.Ns is taken; Ns is not reachable there"));
    EXPECT_TRUE(lua.DoString("return Home.Ns.mine")[0].ToBoolean());
    EXPECT_EQ(lua.DoString("return Ns.F()")[0].ToInteger(), 1);
}

// The lookup goes by the class's full dotted name and needs no instance. It follows the chain
// upwards, so Square has Sides, but not downwards, so Shape lacks Area. An unknown class gives
// false instead of an error.
TEST_F(LuaClassTest, ClassHasMemberSeesEveryKindOfMemberAndOnlyOfClasses) {
    struct Case {
        const char* cls;
        const char* member;
        bool has;
    };
    const Case cases[] = {
        {"Test.Counter", "Put", true},       // method
        {"Test.Counter", "value", true},     // property
        {"Test.Counter", "label", true},     // field
        {"Test.Counter", "New", true},       // constructor
        {"Test.Counter", "Created", true},   // static function
        {"Test.Counter", "verbose", true},   // static property
        {"Test.Counter", "Kind", true},      // nested enumeration
        {"Test.Geo.Square", "Sides", true},  // inherited
        {"Test.Geo.Square", "Area", true},
        {"Test.Geo.Shape", "Area", false},   // not from a derived class
        {"Test.Counter", "Missing", false},
        {"Test", "Sum", false},              // a namespace is not a class
        {"Test.Nowhere", "Put", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + "." + c.member);
        EXPECT_EQ(ClassHasMember(lua, c.cls, c.member), c.has);
    }
}

}  // namespace
}  // namespace quendra
