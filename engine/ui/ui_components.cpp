// Toolkit component types for templates.
#include "engine/ui/ui_components.h"

#include "engine/core/component_registry.h"
#include "engine/render/render_components.h"
#include "engine/ui/ui_types.h"

namespace quendra {

// Passes the toolkit's component classes to the component registry one by one, in a single fixed
// list. It keeps no state of its own and runs straight through. A new toolkit component needs its
// own line here to be registered along with the others.
void RegisterUIComponents() {
    using R = ComponentRegistry;
    R::RegisterDescribed<UIRect>();
    R::RegisterDescribed<UIWidget>();
    R::RegisterDescribed<UILabel>();
    R::RegisterDescribed<UISprite>();
    R::RegisterDescribed<UITexture>();
    R::RegisterDescribed<UIAtlas>();
    R::RegisterDescribed<UIFont>();
    R::RegisterDescribed<UIPanel>();
    R::RegisterDescribed<UIRoot>();
    R::RegisterDescribed<UICamera>();
    // Registered through a function of its own, unlike its neighbours, which go through the
    // RegisterDescribed template.
    RegisterCameraComponent();
    R::RegisterDescribed<UIEventListener>();
    R::RegisterDescribed<UISlider>();
    R::RegisterDescribed<UIScrollView>();
    R::RegisterDescribed<UIDragScrollView>();
    R::RegisterDescribed<UITable>();
    R::RegisterDescribed<UIGrid>();
    R::RegisterDescribed<UICenterOnChild>();
    R::RegisterDescribed<UITweener>();
    R::RegisterDescribed<TweenPosition>();
    R::RegisterDescribed<TweenScale>();
    R::RegisterDescribed<TweenColor>();
    R::RegisterDescribed<TweenAlpha>();
}

}  // namespace quendra
