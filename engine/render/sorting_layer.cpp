// The sorting layer list.
#include "engine/render/sorting_layer.h"

#include <algorithm>

namespace quendra {
namespace {

// Holds the layer names in one static vector, where a name's index is both its id and its drawing
// position. NameToID only appends, so it leaves earlier ids valid, while Define and Reset replace
// the list and can change what an id means.
std::vector<std::string>& Layers() {
    static std::vector<std::string> layers{"Default"};
    return layers;
}

}  // namespace

void SortingLayer::Define(std::vector<std::string> names) {
    // Removed wherever it stands, then put first: {"UI", "Default", "Top"} becomes Default 0, UI
    // 1, Top 2.
    names.erase(std::remove(names.begin(), names.end(), "Default"), names.end());
    names.insert(names.begin(), "Default");
    Layers() = std::move(names);
}

void SortingLayer::Reset() { Layers() = {"Default"}; }

int SortingLayer::NameToID(std::string_view name) {
    auto& l = Layers();
    if (name.empty()) return 0;
    for (size_t i = 0; i < l.size(); ++i)
        if (l[i] == name) return static_cast<int>(i);
    l.emplace_back(name);
    return static_cast<int>(l.size() - 1);
}

std::string SortingLayer::IDToName(int id) { return IsValid(id) ? Layers()[id] : std::string(); }
bool SortingLayer::IsValid(int id) { return id >= 0 && id < static_cast<int>(Layers().size()); }
const std::vector<std::string>& SortingLayer::layers() { return Layers(); }

}  // namespace quendra
