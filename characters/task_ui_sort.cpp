// Object below a growing label.
#include "characters/task_ui_sort.h"

#include "engine/core/transform.h"
#include "engine/ui/ui_label.h"

namespace quendra {

// Moves its object only when the label's bottom edge changes: local y 100 and height 40 give 60,
// so y becomes 35.
void TaskUISort::LateUpdate() {
    UILabel* l = label.Get();
    if (!l) return;
    const float v = l->transform()->localPosition().y - static_cast<float>(l->height);
    if (v == y) return;
    y = v;
    transform()->SetLocalPosition({transform()->localPosition().x, v - kGap, 0});
}

}  // namespace quendra
