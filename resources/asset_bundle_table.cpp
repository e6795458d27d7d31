// Asset bundle table: JSON mapping and lookups.
#include "resources/asset_bundle_table.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace quendra {
namespace {

using nlohmann::json;

// A mapping failure: where in the document, and what was expected there.
struct ShapeError {
    // Already names the place in the document, so ParseAssetBundleTable only puts the file name in
    // front.
    std::string message;
};

// Null leaves `out` as it was, while an array replaces its contents. A wrong element throws with
// `out` partly filled, which does no harm because the table being built is then discarded.
void ReadStrings(const json& j, const std::string& where, std::vector<std::string>& out) {
    if (j.is_null()) return;
    if (!j.is_array()) throw ShapeError{where + " must be an array of strings"};
    out.clear();
    for (const auto& e : j) {
        if (!e.is_string()) throw ShapeError{where + " must be an array of strings"};
        out.push_back(e.get<std::string>());
    }
}

// `where` is the path so far, extended for each member: a bad list in entry "a" reports
// "ResInfo.a.SubAsset must be an array of strings".
AssetBundleInfo ReadInfo(const json& j, const std::string& where) {
    if (!j.is_object()) throw ShapeError{where + " must be an object"};
    AssetBundleInfo info;
    if (auto it = j.find("AssetName"); it != j.end() && !it->is_null()) {
        if (!it->is_string()) throw ShapeError{where + ".AssetName must be a string"};
        info.AssetName = it->get<std::string>();
    }
    if (auto it = j.find("SubAsset"); it != j.end()) ReadStrings(*it, where + ".SubAsset", info.SubAsset);
    if (auto it = j.find("DependenciesAsset"); it != j.end())
        ReadStrings(*it, where + ".DependenciesAsset", info.DependenciesAsset);
    return info;
}

AssetBundleTable ReadTable(const json& j) {
    if (!j.is_object()) throw ShapeError{"the table must be a JSON object"};
    AssetBundleTable t;
    if (auto it = j.find("ResInfo"); it != j.end() && !it->is_null()) {
        if (!it->is_object()) throw ShapeError{"ResInfo must be an object"};
        // A null value still creates the key, so Contains finds the name while both list lookups
        // return null for it.
        for (const auto& [name, value] : it->items())
            t.ResInfo[name] = value.is_null() ? std::nullopt : std::optional(ReadInfo(value, "ResInfo." + name));
    }
    // Pairs each key with its member so that the four plain lists share one loop; TexList is read
    // apart because its absence is recorded.
    const std::pair<const char*, std::vector<std::string>*> lists[] = {
        {"AtlasList", &t.AtlasList}, {"SpriteList", &t.SpriteList}, {"UIObjList", &t.UIObjList}, {"SpineList", &t.SpineList}};
    for (const auto& [key, list] : lists)
        if (auto it = j.find(key); it != j.end()) ReadStrings(*it, key, *list);
    if (auto it = j.find("TexList"); it != j.end() && !it->is_null()) {
        // The optional must hold a vector before ReadStrings can fill it. Thus "[]" gives a
        // present, empty list, while null or a missing key leaves TexList absent.
        t.TexList.emplace();
        ReadStrings(*it, "TexList", *t.TexList);
    }
    return t;
}

}  // namespace

void AssetBundleInfo::SetData(std::string name, std::vector<std::string> sub, std::vector<std::string> dep, bool) {
    AssetName = std::move(name);
    SubAsset = std::move(sub);
    DependenciesAsset = std::move(dep);
}

void AssetBundleTable::SetData(const std::string& name, AssetBundleInfo info) {
    if (ResInfo.contains(name)) {
        Log::Error("记录的表格数据发生错误");
        return;
    }
    ResInfo.emplace(name, std::move(info));
}

// The pointer refers into the map, so it lasts only while this entry and the table exist; adding
// other entries does not move it.
const std::vector<std::string>* AssetBundleTable::GetRefName(const std::string& resName) const {
    auto it = ResInfo.find(resName);
    return it != ResInfo.end() && it->second ? &it->second->DependenciesAsset : nullptr;
}

const std::vector<std::string>* AssetBundleTable::GetAssetName(const std::string& resName) const {
    auto it = ResInfo.find(resName);
    return it != ResInfo.end() && it->second ? &it->second->SubAsset : nullptr;
}

bool AssetBundleTable::Contains(const std::string& resName) const { return ResInfo.contains(resName); }

AssetBundleTableRead ParseAssetBundleTable(const std::string& text) {
    AssetBundleTableRead out;
    if (text.empty()) return out;
    try {
        // The table is assigned only after the whole document has been mapped, so a result never
        // holds both a table and an error. The text "[]" parses as JSON but fails the mapping with
        // "the table must be a JSON object".
        out.table = ReadTable(json::parse(text));
    } catch (const json::exception& e) {
        out.error = std::string("assetBundle.txt is not JSON: ") + e.what();
    } catch (const ShapeError& e) {
        out.error = "assetBundle.txt: " + e.message;
    }
    return out;
}

AssetBundleTableRead ReadAssetBundleTable(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::stringstream ss;
    // An empty file leaves the stream's string empty, so it ends in the same result as a missing
    // one.
    ss << in.rdbuf();
    return ParseAssetBundleTable(ss.str());
}

}  // namespace quendra
