// UITable: lays its children out in rows and columns, each cell as large as the widgets of the
// biggest child in its row and column, in child order, from the top-left corner downwards.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace quendra {

class Transform;

enum class UITableDirection { Down, Up };
// The order cells are filled in: child order, by name, left to right, or top to bottom (a list that
// moves an item to the other end only has to give it a position past that end).
enum class UITableSorting { None, Alphabetic, Horizontal, Vertical };

class UITable : public Component {
    QUENDRA_COMPONENT(UITable)
public:
    int columns = 0;  // 0: every child in one row
    UITableDirection direction = UITableDirection::Down;
    Vector2 padding;
    bool hideInactive = true;  // inactive children take no cell
    UITableSorting sorting = UITableSorting::None;
    // Lay out on the next update (then cleared).
    bool repositionNow = false;

    // The children the layout places, in order.
    std::vector<Transform*> GetChildList() const;
    // Places the listed children now.
    void Reposition();

    void Update() override;
};

}  // namespace quendra
