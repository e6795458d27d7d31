// Asset references in object templates. A component field holding std::shared_ptr<T> (T an asset
// type) reads, in a template:
//   "Bg01"            the asset of that name in the template's bundle (or the bundles it depends on),
//                     else the built-in resource at that path;
//   {"asset": 12}     a live asset by id (what copies of live objects write, so copies share assets);
//   {...}             for types that can be written inline (materials), the asset itself;
//   null              no asset.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/assets/asset.h"
#include "engine/core/component_registry.h"
#include "engine/core/log.h"

namespace quendra {

// Live assets by id; holds them weakly.
class AssetRegistry {
public:
    static int64_t Remember(const std::shared_ptr<Asset>& asset);
    static std::shared_ptr<Asset> Find(int64_t id);
};

// While alive, asset names in templates resolve through `lookup` first (innermost scope wins).
class AssetScope {
public:
    using Lookup = std::function<std::shared_ptr<Asset>(std::string_view name, AssetType type)>;
    explicit AssetScope(Lookup lookup);
    ~AssetScope();
    AssetScope(const AssetScope&) = delete;
    AssetScope& operator=(const AssetScope&) = delete;

    // The scope's answer, else the built-in resource at `name`; null when neither has it.
    static std::shared_ptr<Asset> Resolve(std::string_view name, AssetType type);

private:
    Lookup lookup_;
};

template <class T>
struct FieldCodec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
    static void Read(const nlohmann::json& j, std::shared_ptr<T>& v, const TemplateRefs&) {
        v = nullptr;
        if (j.is_null()) return;
        if (j.is_string()) {
            const auto& name = j.template get_ref<const std::string&>();
            v = AssetCast<T>(AssetScope::Resolve(name, T::kType));
            if (!v) Log::Warning(std::string("template refers to a missing ") + AssetTypeName(T::kType) + " " + name);
            return;
        }
        if (j.is_object() && j.contains("asset")) {
            v = AssetCast<T>(AssetRegistry::Find(j["asset"].template get<int64_t>()));
            return;
        }
        if constexpr (requires { T::FromInline(j); }) {
            if (j.is_object()) {
                v = T::FromInline(j);
                if (v) return;
            }
        }
        throw std::runtime_error(std::string("not a reference to a ") + AssetTypeName(T::kType) + ": " + j.dump());
    }
    static nlohmann::json Write(const std::shared_ptr<T>& v, const TemplateRefs&) {
        if (!v) return nullptr;
        return {{"asset", AssetRegistry::Remember(v)}};
    }
};

}  // namespace quendra
