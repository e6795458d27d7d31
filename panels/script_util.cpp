// Script utilities.
#include "panels/script_util.h"

#include <chrono>
#include <cmath>
#include <cctype>
#include <cstdlib>
#include <limits>
#include <map>
#include <memory>
#include <random>

#include "engine/assets/resources.h"
#include "engine/assets/template_asset.h"
#include "engine/core/component_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/ui/ui_event_listener.h"
#include "framework/app_const.h"
#include "framework/shell_context.h"

namespace quendra::Util {
namespace {

// The number a script value stands for; a string must hold nothing but a number.
double Numeric(const LuaValue& o, const char* op) {
    if (o.IsNumber()) return o.ToNumber();
    if (const std::string* s = o.AsString()) {
        const char* begin = s->c_str();
        char* end = nullptr;
        // strtod skips leading blanks and the loop below skips trailing ones, so " 12 " gives 12,
        // while "12px" stops at the p and is refused.
        double v = std::strtod(begin, &end);
        while (end && *end && std::isspace(static_cast<unsigned char>(*end))) ++end;
        // end == begin means that no digits were read, as with an empty or blank string.
        if (end != begin && end && *end == '\0' && !s->empty()) return v;
        throw ConversionError(std::string(op) + ": \"" + *s + "\" is not a number");
    }
    throw ConversionError(std::string(op) + ": " + o.TypeName() + " is not a number");
}

template <class I>
I Rounded(const LuaValue& o, const char* op) {
    // Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
    const double v = std::nearbyint(Numeric(o, op));
    // The upper bound of a 64-bit integer is not a double: compare against 2^63 itself.
    const double lo = static_cast<double>(std::numeric_limits<I>::min());
    // The lowest value is an exact power of two, so its negation is exact as well: 2147483648 for
    // 32 bits, one past the largest value and therefore excluded.
    const double hi = -lo;
    // Written as a negated test so that NaN, which fails both comparisons, is refused too.
    if (!(v >= lo && v < hi)) throw ConversionError(std::string(op) + ": value out of range");
    return static_cast<I>(v);
}

std::mt19937_64& Rng() {
    // One generator, seeded on first use and shared by both Random forms.
    static std::mt19937_64 rng{std::random_device{}()};
    return rng;
}

struct PrefabState {
    std::map<std::string, std::shared_ptr<TemplateAsset>> loaded;
};

}  // namespace

int32_t Int(const LuaValue& o) { return Rounded<int32_t>(o, "Int"); }
int64_t Long(const LuaValue& o) { return Rounded<int64_t>(o, "Long"); }

float Float(const LuaValue& o) {
    // Rounds to two decimals: 3.14159 becomes 314.159, then 314, then 3.14. Infinity and NaN skip
    // the rounding and pass through.
    double v = static_cast<float>(Numeric(o, "Float"));
    // Beyond 1e16 a double has no decimals left to round.
    if (std::isfinite(v) && std::fabs(v) < 1e16) v = std::nearbyint(v * 100) / 100;
    return static_cast<float>(v);
}

int Random(int min, int max) {
    // An empty or reversed range gives min; the distribution below needs its lower bound not to
    // exceed its upper one.
    if (max <= min) return min;
    // The distribution includes both ends, hence the -1: Random(1, 4) draws from 1 to 3.
    std::uniform_int_distribution<int64_t> d(min, static_cast<int64_t>(max) - 1);
    return static_cast<int>(d(Rng()));
}

float Random(float min, float max) {
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by the largest such
    // value, so u can reach both 0 and 1.
    const double u = static_cast<double>(Rng()() >> 11) / static_cast<double>((uint64_t{1} << 53) - 1);
    // The difference is taken in double, since that of two large floats could overflow a float.
    return static_cast<float>(min + (static_cast<double>(max) - min) * u);
}

std::string Uid(std::string_view uid) {
    // Keeps what follows the last underscore: "item_7_1001" gives "1001", a text without one comes
    // back whole, and "item_" gives an empty string.
    auto cut = uid.rfind('_');
    return std::string(cut == std::string_view::npos ? uid : uid.substr(cut + 1));
}

int64_t GetTime() {
    using namespace std::chrono;
    // This is wall-clock time, which can jump when the device's clock is set; don't rely on it to
    // increase steadily.
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

GameObject* Child(const Transform* t, std::string_view subnode) {
    if (!t) return nullptr;
    Transform* found = t->Find(subnode);
    return found ? found->gameObject() : nullptr;
}

GameObject* Child(const GameObject* go, std::string_view subnode) {
    return go ? Child(go->transform(), subnode) : nullptr;
}

GameObject* Peer(const GameObject* go, std::string_view subnode) {
    // The search starts at the parent, so the path begins with a sibling's name. A null parent is
    // handled by Child.
    return go ? Child(go->transform()->parent(), subnode) : nullptr;
}

void ClearChild(GameObject* go) {
    if (!go) return;
    auto children = go->transform()->children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) World::Get().Destroy((*it)->gameObject());
}

void AddClick(GameObject* go, LuaFunction func) {
    if (!go || func.IsNull()) return;
    UIEventListener* l = UIEventListener::Get(go);
    // The earlier handler is copied into the new one and runs first, so handlers add up: two calls
    // with one function make it run twice per click. LuaBehaviour::AddClick refuses a second
    // handler instead.
    l->onClick = [before = l->onClick, func](GameObject* g) {
        if (before) before(g);
        if (!func.IsNull()) (void)func.Call();
    };
}

Component* AddComponent(GameObject* go, const std::string& assembly, const std::string& classname) {
    if (!go) return nullptr;
    if (assembly != AppConst::AppName && assembly != "Engine") {
        Log::Error("AddComponent: no code module " + assembly);
        return nullptr;
    }
    // Registered types go by their own names; a namespace inside the class name is not part of it.
    auto dot = classname.rfind('.');
    // "Quendra.LuaBehaviour" is looked up as "LuaBehaviour".
    const std::string typeName = dot == std::string::npos ? classname : classname.substr(dot + 1);
    const auto* type = ComponentRegistry::Find(typeName);
    if (!type || !type->create) {
        Log::Error("AddComponent: no component class " + assembly + "." + classname);
        return nullptr;
    }
    // Attached first and woken second, so the component already belongs to go when Wake runs.
    Component* c = go->AttachDeferred(type->create());
    go->Wake(c);
    return c;
}

GameObject* LoadPrefab(const std::string& name) {
    // One template object per path, so repeated loads hand out the same template.
    auto& loaded = ShellContext::State<PrefabState>().loaded;
    auto it = loaded.find(name);
    // A cached entry counts only while its asset is loaded and its object exists; otherwise the
    // template is loaded afresh.
    if (it == loaded.end() || it->second->unloaded() || !it->second->gameObject()) {
        auto asset = Resources::Load<TemplateAsset>(name);
        if (!asset) {
            Log::Error("LoadPrefab: no built-in template " + name);
            return nullptr;
        }
        // insert_or_assign replaces a stale entry, which a plain insert would leave in place.
        it = loaded.insert_or_assign(name, std::move(asset)).first;
    }
    return it->second->gameObject();
}

}  // namespace quendra::Util
