// Recycling list views: a fixed set of item objects under a table, moved from one end to the other
// for new content. FRScrollView is a horizontal strip, RankScrollView a vertical list; both tell
// the scripts after every drag step when the list was dragged past an end by more than MaxDis.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/ui/ui_scroll_view.h"

namespace quendra {

class Transform;
class UITable;

class FRScrollView : public UIScrollView {
    QUENDRA_COMPONENT(FRScrollView)
public:
    Ref<Transform> ChildTable;
    int MaxDis = 0;
    int preChildCount = 0;
    std::function<void()> onMovetoTop;
    std::function<void()> onMovetoBottom;
    Ref<UITable> _table;

    void MoveRelative(Vector3 relative) override;
    Transform* InitChat();
    Transform* AddNewChat();
    Transform* AddHistChat();
    std::vector<Transform*> ReSetChildren();
    void SetNoFullPivot();
    void SetFullPivot();

    void Awake() override;

private:
    // The first preChildCount children of the table.
    std::vector<Transform*> InUse() const;
};

class RankScrollView : public UIScrollView {
    QUENDRA_COMPONENT(RankScrollView)
public:
    Ref<Transform> ChildTable;
    int MaxDis = 0;
    std::vector<Ref<Transform>> list;
    std::function<void()> onMovetoTop;
    std::function<void()> onMovetoBottom;
    std::function<void()> onMovetoUpdate;
    std::string lastName;
    Ref<UITable> _table;

    void ResetList(const std::vector<Transform*>& items);
    void MoveRelative(Vector3 relative) override;
    Transform* AddNewItem();
    Transform* AddHistItem();
    void ReSetChildren();

    void Awake() override;
};

}  // namespace quendra
