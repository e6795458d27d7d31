// ChatScrollView: the chat window's list, a scroll view keeping exactly 20 message items under
// `ChildTable` (index 0 at the top) and recycling them: new messages at the bottom, history at the
// top. While the player drags it tells the scripts when older or newer messages should load.
#pragma once

#include <functional>

#include "engine/core/ref.h"
#include "engine/ui/ui_scroll_view.h"

namespace quendra {

class GameObject;
class Transform;
class UITable;

class ChatScrollView : public UIScrollView {
    QUENDRA_COMPONENT(ChatScrollView)
public:
    static constexpr int kItemCount = 20;
    static constexpr const char* kBundle = "Chat";
    static constexpr const char* kItemTemplate = "ChatItem";

    Ref<Transform> ChildTable;
    int MaxDis = 0;
    std::function<void()> onMovetoTop;
    std::function<void()> onMovetoBottom;
    Ref<UITable> _table;
    bool startLoop = false;

    GameObject* AddNewChat();
    GameObject* AddHistChat();
    GameObject* InitChat();
    void ReSetChildren();
    void MoveRelative(Vector3 relative) override;
    void SetNoFullPivot();
    void SetFullPivot();
    void CheckSetFullPivot();

    void Awake() override;
    void OnDestroy() override;

private:
    // The items in display order; empty without a child table.
    std::vector<Transform*> Items() const;
    // Puts the items back under the child table in this order.
    static void Reattach(const std::vector<Transform*>& order);
};

}  // namespace quendra
