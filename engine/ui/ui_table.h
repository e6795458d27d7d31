// UITable: lays its children out in rows and columns, each cell as large as the widgets of the
// biggest child in its row and column, in child order, from the top-left corner downwards.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace quendra {

class Transform;

enum class UITableDirection { Down, Up };

class UITable : public Component {
    QUENDRA_COMPONENT(UITable)
public:
    int columns = 0;  // 0: every child in one row
    UITableDirection direction = UITableDirection::Down;
    Vector2 padding;
    bool hideInactive = true;  // inactive children take no cell

    // The children the layout places, in order.
    std::vector<Transform*> GetChildList() const;
    // Places the listed children now.
    void Reposition();
};

}  // namespace quendra
