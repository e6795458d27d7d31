// Component types by name, with the fields templates may set (and copies read back).
#pragma once

#include <functional>
#include <limits>
#include <utility>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/json_math.h"
#include "engine/core/ref.h"
#include "engine/core/type_description.h"

namespace quendra {

// Turns object references in templates into objects and back: a path of child names
// below the template's root ("." is the root); {"object": id} names a live object outside it.
class TemplateRefs {
public:
    // `root` may be null: then "." and child paths resolve to nullptr, while slot and generation
    // pairs still work.
    explicit TemplateRefs(GameObject* root) : root_(root) {}
    GameObject* Resolve(const nlohmann::json& j) const;
    nlohmann::json Write(const GameObject* target) const;

private:
    GameObject* root_;
};

// Fallback for values that nlohmann::json converts by itself; references and vectors have their
// own codecs below. Reading throws when the JSON type does not fit V.
template <class V, class = void>
struct FieldCodec {
    static void Read(const nlohmann::json& j, V& v, const TemplateRefs&) { v = j.get<V>(); }
    static nlohmann::json Write(const V& v, const TemplateRefs&) { return nlohmann::json(v); }
};

// A number outside an integer field's range would convert with undefined behaviour; it counts as
// the wrong type, as a string would.
template <class V>
struct FieldCodec<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
    static void Read(const nlohmann::json& j, V& v, const TemplateRefs&) {
        if (j.is_number_float()) {
            const double d = j.get<double>();
            if (!(d > static_cast<double>(std::numeric_limits<V>::min()) - 1.0 &&
                  d < static_cast<double>(std::numeric_limits<V>::max()) + 1.0))
                throw nlohmann::json::type_error::create(302, "number out of range for an integer field", &j);
        }
        v = j.get<V>();
    }
    static nlohmann::json Write(const V& v, const TemplateRefs&) { return nlohmann::json(v); }
};

template <>
struct FieldCodec<Ref<GameObject>> {
    static void Read(const nlohmann::json& j, Ref<GameObject>& v, const TemplateRefs& r) { v = r.Resolve(j); }
    static nlohmann::json Write(const Ref<GameObject>& v, const TemplateRefs& r) { return r.Write(v.Get()); }
};

// A component reference travels as a reference to its game object. Reading takes the first live T
// on that object, and leaves the Ref empty when the object or the component is not found.
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static void Read(const nlohmann::json& j, Ref<T>& v, const TemplateRefs& r) {
        GameObject* go = r.Resolve(j);
        v = go ? go->GetComponent<T>() : nullptr;
    }
    static nlohmann::json Write(const Ref<T>& v, const TemplateRefs& r) {
        // An empty Ref becomes JSON null, which Resolve reads back as no object.
        return v ? r.Write(v->gameObject()) : nlohmann::json();
    }
};

// Goes element by element so that a vector of references passes through the reference codecs,
// nested vectors included. A vector of bool stays with the fallback, because it stores packed bits
// and not bool objects.
template <class V>
struct FieldCodec<std::vector<V>, std::enable_if_t<!std::is_same_v<V, bool>>> {
    static void Read(const nlohmann::json& j, std::vector<V>& v, const TemplateRefs& r) {
        // The old contents are replaced, not extended: reading [1, 2] into a vector holding 7
        // leaves 1, 2. JSON null has no elements to loop over and leaves the vector empty.
        v.clear();
        for (const auto& e : j) {
            V item{};
            FieldCodec<V>::Read(e, item, r);
            v.push_back(std::move(item));
        }
    }
    static nlohmann::json Write(const std::vector<V>& v, const TemplateRefs& r) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& e : v) out.push_back(FieldCodec<V>::Write(e, r));
        return out;
    }
};

class ComponentRegistry {
public:
    // The two functions hide the member's type, so callers can copy fields knowing only Component.
    // The component passed in must really be of the type the field was registered for, since the
    // closures cast without a check.
    struct Field {
        std::string name;
        std::function<void(Component&, const nlohmann::json&, const TemplateRefs&)> read;
        std::function<nlohmann::json(const Component&, const TemplateRefs&)> write;
    };
    struct Type {
        std::string name;
        std::function<std::unique_ptr<Component>()> create;  // null for abstract bases
        std::function<bool(const Component*)> isA;
        std::vector<Field> fields;
        std::string base;  // fields of the base type are inherited
    };

    template <class T>
    class Builder {
    public:
        explicit Builder(Type* type) : type_(type) {}
        template <class V>
        Builder& field(std::string name, V T::*member) {
            type_->fields.push_back(
                {std::move(name),
                 [member](Component& c, const nlohmann::json& j, const TemplateRefs& r) {
                     FieldCodec<V>::Read(j, static_cast<T&>(c).*member, r);
                 },
                 [member](const Component& c, const TemplateRefs& r) {
                     return FieldCodec<V>::Write(static_cast<const T&>(c).*member, r);
                 }});
            return *this;
        }
        // A field reached through accessors: member functions (of T or a base) or callables
        // taking the component first.
        template <class G, class S>
        Builder& property(std::string name, G getter, S setter) {
            using V = std::decay_t<std::invoke_result_t<G, const T&>>;
            type_->fields.push_back(
                {std::move(name),
                 [setter](Component& c, const nlohmann::json& j, const TemplateRefs& r) {
                     V v{};
                     FieldCodec<V>::Read(j, v, r);
                     std::invoke(setter, static_cast<T&>(c), v);
                 },
                 [getter](const Component& c, const TemplateRefs& r) {
                     return FieldCodec<V>::Write(std::invoke(getter, static_cast<const T&>(c)), r);
                 }});
            return *this;
        }
        template <class Base>
        Builder& base() {
            type_->base = std::string(Base::kTypeName);
            return *this;
        }

    private:
        Type* type_;
    };

    // Registers T under T::kTypeName; a second registration replaces the first.
    template <class T>
    static Builder<T> Register() {
        Type t;
        t.name = std::string(T::kTypeName);
        // Abstract types and types without a default constructor keep an empty `create`; they can
        // still be found by name, tested with isA and used as a base.
        if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
            t.create = [] { return std::unique_ptr<Component>(new T()); };
        // True for T and for classes derived from it; a null component gives false.
        t.isA = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
        return Builder<T>(Put(std::move(t)));
    }

    // Registers T with the template side of its TypeDescription: its described base (unless that
    // is Component) and the members shown in templates.
    template <Described T>
    static Builder<T> RegisterDescribed() {
        Builder<T> b = Register<T>();
        using Base = typename TypeDescription<T>::Base;
        if constexpr (!std::is_same_v<Base, Component>) b.template base<Base>();
        TemplateSide<T> side{b};
        TypeDescription<T>::Describe(side);
        return b;
    }

    static const Type* Find(std::string_view name);
    static bool IsA(const Component* c, std::string_view typeName);
    // Fields of the type and of its registered bases, base first.
    static std::vector<const Field*> AllFields(const Type& type);

private:
    // What a TypeDescription's Describe sees when the registry reads it.
    template <class T>
    struct TemplateSide {
        Builder<T>& b;
        template <class M, class C, Shown W = Shown::Everywhere>
        void field(std::string name, M C::*member, ShownIn<W> = {}) {
            if constexpr (ShownInTemplates(W)) b.field(std::move(name), static_cast<M T::*>(member));
        }
        template <class G, class S, Shown W = Shown::Everywhere>
        void property(std::string name, G getter, S setter, ShownIn<W> = {}) {
            if constexpr (ShownInTemplates(W)) b.property(std::move(name), getter, setter);
        }
    };

    static Type* Put(Type t);
};

}  // namespace quendra
