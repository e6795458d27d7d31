// A small skeleton with known world transforms, two atlas pages, events and four animations.
#pragma once

#include <nlohmann/json.hpp>

namespace quendra::test {

// Bones: root at the origin; hip (10, 20) turned 90°; arm 5 along the hip, stretched x2; hand 3 along
// the arm, turned back -90°. World: hip (10, 20) at 90°; arm (10, 25) at 90° scale (2, 1);
// hand (10, 31) at 0° scale (1, 2).
inline nlohmann::json HeroSkeletonJson() {
    return nlohmann::json::parse(R"({
      "pages": ["Hero", "Hero2"],
      "bones": [
        {"name": "root"},
        {"name": "hip", "parent": "root", "x": 10, "y": 20, "rotation": 90},
        {"name": "arm", "parent": "hip", "x": 5, "y": 0, "scaleX": 2},
        {"name": "hand", "parent": "arm", "x": 3, "y": 0, "rotation": -90}
      ],
      "slots": [
        {"name": "body", "bone": "hip", "attachment": "body"},
        {"name": "weapon", "bone": "hand", "attachment": "sword", "color": "FF0000FF"}
      ],
      "attachments": {
        "body": {"body": {"width": 4, "height": 2}},
        "weapon": {"sword": {"width": 2, "height": 2, "page": 1}, "axe": {"width": 6, "height": 2, "page": 1}}
      },
      "events": {"hit": {"int": 7}, "step": {}},
      "animations": {
        "attack": {
          "duration": 1.0,
          "bones": {"hip": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90}]}},
          "events": [{"time": 0, "name": "step"}, {"time": 0.5, "name": "hit"}, {"time": 1.0, "name": "hit", "int": 9}]
        },
        "idle": {"bones": {"arm": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 2, "x": 10, "y": 0}]}}},
        "swap": {"duration": 0.5, "slots": {"weapon": {"attachment": [{"time": 0.25, "name": "axe"}]}}},
        "flash": {"duration": 0, "events": [{"time": 0, "name": "step"}]}
      }
    })");
}

}  // namespace quendra::test
