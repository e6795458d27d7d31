// UIGrid: places its children on a grid of equal cells, cellWidth × cellHeight, in child order,
// from the object's origin along +x (rows) or −y (columns).
#pragma once

#include <vector>

#include "engine/core/component.h"

namespace quendra {

class Transform;

enum class UIGridArrangement { Horizontal, Vertical };

class UIGrid : public Component {
    QUENDRA_COMPONENT(UIGrid)
public:
    UIGridArrangement arrangement = UIGridArrangement::Horizontal;
    float cellWidth = 200;
    float cellHeight = 200;
    int maxPerLine = 0;  // 0: one line
    bool hideInactive = true;

    std::vector<Transform*> GetChildList() const;
    // Places the listed children now.
    void Reposition();
};

}  // namespace quendra
