// The chat widgets' component types, described once for templates and scripts, and their
// registration.
#pragma once

#include "engine/core/type_description.h"
#include "engine/ui/ui_types.h"
#include "ui/chat_label.h"
#include "ui/chat_scroll_view.h"

namespace quendra {

// Pairs member names with member pointers, so that one Describe template serves any visitor D with
// a suitable field call, and declares the function that registers both widgets.
void RegisterChatComponents();

template <>
struct TypeDescription<ChatLabel> {
    using Base = Component;
    // Lists settings only; working state such as PosX and BackGround is left out because Awake
    // fills it in.
    template <class D>
    static void Describe(D& d) {
        d.field("StartX", &ChatLabel::StartX);
        d.field("StartY", &ChatLabel::StartY);
        d.field("DisX", &ChatLabel::DisX);
        d.field("DisY", &ChatLabel::DisY);
        d.field("BottomLine", &ChatLabel::BottomLine);
    }
};

template <>
struct TypeDescription<ChatScrollView> {
    using Base = UIScrollView;
    template <class D>
    static void Describe(D& d) {
        d.field("ChildTable", &ChatScrollView::ChildTable);
        d.field("MaxDis", &ChatScrollView::MaxDis);
    }
};

}  // namespace quendra
