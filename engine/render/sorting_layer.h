// Sorting layers by name, in drawing order. "Default" is always layer 0; a name content uses that
// nobody defined is added after the others on first use, so sorting by layer keeps working.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quendra {

class SortingLayer {
public:
    // Replaces the layer list (tests, project settings); "Default" is kept first.
    static void Define(std::vector<std::string> namesInOrder);
    static void Reset();
    // The id of a layer, defining it when new. Ids are the layers' drawing order.
    static int NameToID(std::string_view name);
    // "" for an unknown id.
    static std::string IDToName(int id);
    static bool IsValid(int id);
    static const std::vector<std::string>& layers();
};

}  // namespace quendra
