// The layout, paging and list widgets' component types, described once for templates and scripts,
// and their registration.
#pragma once

#include "engine/core/type_description.h"
#include "engine/ui/ui_types.h"
#include "ui/layout_adaptation.h"
#include "ui/paging_components.h"
#include "ui/recycling_lists.h"
#include "ui/roller_views.h"

namespace quendra {

// Exposes the widgets' fields under string names. Each TypeDescription names a Base and has a
// Describe template that hands pairs of name and member pointer to whatever visitor it is given,
// so one list can serve several readers. A public member that is not listed is not passed to the
// visitor.
void RegisterWidgetComponents();

// The macro receives names without values. For the three enums from roller_views.h below, the
// names follow the declared values from 0, so Bottom, the fourth, stands for 3. Keep both orders
// in step.
QUENDRA_DESCRIBE_ENUM(UIBindWidth::PostionEnum, "Center", "LeftOn", "MidOn", "RightOn", "LeftMid", "RightMid",
                      "LeftDown", "MidDown", "RightDown", "Other")

QUENDRA_DESCRIBE_ENUM(ScrollViewRollerEnum, "Left", "Right", "Up", "Bottom")
QUENDRA_DESCRIBE_ENUM(ScrollViewRoundEnum, "Left", "Right", "Up", "Bottom")
QUENDRA_DESCRIBE_ENUM(RollerItemState, "None", "HouseDragEnd", "HouseDragStart")

template <>
struct TypeDescription<UIAdptive> {
    using Base = Component;
    // No field is handed over, so the visitor stays unnamed.
    template <class D>
    static void Describe(D&) {}
};

template <>
struct TypeDescription<UIBindWidth> {
    using Base = Component;
    template <class D>
    static void Describe(D& d) {
        // Renaming the member breaks the build here, but a changed string compiles and silently
        // alters the name the visitor gets.
        d.field("Bind", &UIBindWidth::Bind);
        d.field("position", &UIBindWidth::position);
    }
};

template <>
struct TypeDescription<SelfAdaptionHeight> {
    using Base = Component;
    template <class D>
    static void Describe(D& d) {
        d.field("Bg", &SelfAdaptionHeight::Bg);
    }
};

template <>
struct TypeDescription<ReSetUILabel> {
    using Base = Component;
    template <class D>
    static void Describe(D&) {}
};

template <>
struct TypeDescription<SpriteStreth> {
    using Base = Component;
    template <class D>
    static void Describe(D& d) {
        d.field("UpSprite", &SpriteStreth::UpSprite);
        d.field("MidSprite", &SpriteStreth::MidSprite);
        d.field("DownSprite", &SpriteStreth::DownSprite);
        d.field("StrenthUp", &SpriteStreth::StrenthUp);
        d.field("TopFix", &SpriteStreth::TopFix);
        d.field("lenFix", &SpriteStreth::lenFix);
    }
};

template <>
struct TypeDescription<MakeIconCiecle> {
    using Base = Component;
    template <class D>
    static void Describe(D&) {}
};

template <>
struct TypeDescription<OverlapPage> {
    using Base = Component;
    template <class D>
    static void Describe(D& d) {
        d.field("MinDis", &OverlapPage::MinDis);
        d.field("MaxDis", &OverlapPage::MaxDis);
        d.field("UseFirstY", &OverlapPage::UseFirstY);
        d.field("LimitInWidget", &OverlapPage::LimitInWidget);
    }
};

template <>
struct TypeDescription<DragOverlapPage> {
    using Base = Component;
    template <class D>
    static void Describe(D&) {}
};

template <>
struct TypeDescription<SlidingTable> {
    using Base = Component;
    template <class D>
    static void Describe(D& d) {
        // The strings copy the members' spelling, which differs between types: minDis here, MinDis
        // in OverlapPage.
        d.field("minDis", &SlidingTable::minDis);
        d.field("maxDis", &SlidingTable::maxDis);
        d.field("moveTime", &SlidingTable::moveTime);
        d.field("director", &SlidingTable::director);
    }
};

template <>
struct TypeDescription<FRScrollView> {
    using Base = UIScrollView;
    // Base is UIScrollView rather than Component, so this list holds only what is named on top of
    // a scroll view.
    template <class D>
    static void Describe(D& d) {
        d.field("ChildTable", &FRScrollView::ChildTable);
        d.field("MaxDis", &FRScrollView::MaxDis);
        d.field("preChildCount", &FRScrollView::preChildCount);
    }
};

template <>
struct TypeDescription<RankScrollView> {
    using Base = UIScrollView;
    template <class D>
    static void Describe(D& d) {
        d.field("ChildTable", &RankScrollView::ChildTable);
        d.field("MaxDis", &RankScrollView::MaxDis);
        // Unlike the two fields above, this one carries kScriptsOnly, which sets it apart for
        // scripts rather than templates.
        d.field("lastName", &RankScrollView::lastName, kScriptsOnly);
    }
};

template <>
struct TypeDescription<DargFinishDepth> {
    using Base = Component;
    template <class D>
    static void Describe(D&) {}
};

template <>
struct TypeDescription<ScrollViewRoller> {
    using Base = Component;
    template <class D>
    static void Describe(D& d) {
        // The class derives from Component through ScrollViewWheel, which Base skips, so the
        // inherited mScrollView is not listed.
        d.field("State", &ScrollViewRoller::State);
        d.field("RoundRate", &ScrollViewRoller::RoundRate);
        d.field("AnglesRate", &ScrollViewRoller::AnglesRate);
        d.field("LastRoundRate", &ScrollViewRoller::LastRoundRate, kScriptsOnly);
    }
};

template <>
struct TypeDescription<ScrollViewRound> {
    using Base = Component;
    template <class D>
    static void Describe(D& d) {
        // This State has its own enum type, separate from the roller's despite the same four
        // names, hence the two enum descriptions above.
        d.field("State", &ScrollViewRound::State);
        d.field("RoundRate", &ScrollViewRound::RoundRate);
    }
};

template <>
struct TypeDescription<ScrollViewRollerItem> {
    using Base = Component;
    template <class D>
    static void Describe(D& d) {
        // These are floats, while init takes ints of similar names: 2.5 passed there arrives as 2,
        // but the field itself can hold the fraction.
        d.field("subX", &ScrollViewRollerItem::subX);
        d.field("subY", &ScrollViewRollerItem::subY);
    }
};

template <>
struct TypeDescription<RollerItemInstance> {
    using Base = Component;
    template <class D>
    static void Describe(D& d) {
        // The numbers do not follow the order of a drag: HouseDragEnd is 1 and HouseDragStart is
        // 2, with None as the initial 0.
        d.field("mState", &RollerItemInstance::mState, kScriptsOnly);
    }
};

}  // namespace quendra
