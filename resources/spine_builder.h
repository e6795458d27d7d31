// Builds a skeletal character from a loaded skeleton bundle: the skeleton object, its control and
// its materials by the content's naming rules.
#pragma once

#include <string>

namespace quendra {

class AutoResourceData;
class Component;

// The skeleton data asset's name: base + ("_home" for home-screen variants) + "_SkeletonData".
std::string SkeletonDataName(const std::string& base, bool isHomeHero);

// A new character from the skeleton data `dataName` of `data`, with the materials of the bundle
// asset base `n`. The result is its SpineCtrl when that type is registered, else its
// SkeletonAnimation; null when the data is missing.
Component* BuildSpineCharacter(const AutoResourceData& data, const std::string& n, const std::string& dataName);

}  // namespace quendra
