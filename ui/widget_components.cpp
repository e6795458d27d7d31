// Registration of the layout, paging and list widgets.
#include "ui/widget_components.h"

#include "engine/core/component_registry.h"

namespace quendra {

// Registers the widgets with the component registry in a single call. Each type listed has its
// TypeDescription in the included header. Describing a type there does not register it, so a new
// widget needs both the description and a line here.
void RegisterWidgetComponents() {
    using R = ComponentRegistry;
    R::RegisterDescribed<UIAdptive>();
    R::RegisterDescribed<UIBindWidth>();
    R::RegisterDescribed<SelfAdaptionHeight>();
    R::RegisterDescribed<ReSetUILabel>();
    R::RegisterDescribed<SpriteStreth>();
    R::RegisterDescribed<MakeIconCiecle>();
    R::RegisterDescribed<OverlapPage>();
    R::RegisterDescribed<DragOverlapPage>();
    R::RegisterDescribed<SlidingTable>();
    R::RegisterDescribed<DargFinishDepth>();
    R::RegisterDescribed<FRScrollView>();
    R::RegisterDescribed<RankScrollView>();
    R::RegisterDescribed<ScrollViewRoller>();
    R::RegisterDescribed<ScrollViewRound>();
    R::RegisterDescribed<ScrollViewRollerItem>();
    R::RegisterDescribed<RollerItemInstance>();
}

}  // namespace quendra
