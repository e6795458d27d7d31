// Layout adaptation components.
#include "ui/layout_adaptation.h"

#include <functional>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/material.h"
#include "engine/render/texture2d.h"
#include "engine/ui/ui_grid.h"
#include "engine/ui/ui_label.h"
#include "engine/ui/ui_panel.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/ui_sprite.h"
#include "engine/ui/ui_table.h"

namespace quendra {

// Places and sizes UI parts from the visible area, label heights and atlas rectangles. UIBindWidth
// puts its object at an anchor point and watches for changes in Update(), and UIAdptive creates
// one such child per anchor name. SelfAdaptionHeight and SpriteStreth add up label heights to size
// backgrounds; both need their init step first, because it caches the components and spacing that
// the later step reads. MakeIconCiecle measures its sprite in Awake() and hands the values to a
// material in Start().
std::optional<Vector3> UIBindWidth::AnchorOf(PostionEnum bind) {
    // Coordinates are offsets from the centre: at 1136 x 640, RightOn is (568, 320). Converting
    // before the division keeps the half of an odd size, so 1137 gives 568.5.
    const float w = static_cast<float>(width) / 2, h = static_cast<float>(height) / 2;
    switch (bind) {
        case PostionEnum::Center: return Vector3{0, 0, 0};
        case PostionEnum::LeftOn: return Vector3{-w, h, 0};
        case PostionEnum::MidOn: return Vector3{0, h, 0};
        case PostionEnum::RightOn: return Vector3{w, h, 0};
        case PostionEnum::LeftMid: return Vector3{-w, 0, 0};
        case PostionEnum::RightMid: return Vector3{w, 0, 0};
        case PostionEnum::LeftDown: return Vector3{-w, -h, 0};
        case PostionEnum::MidDown: return Vector3{0, -h, 0};
        case PostionEnum::RightDown: return Vector3{w, -h, 0};
        default: return std::nullopt;
    }
}

void UIBindWidth::ChangeBind() {
    // Other keeps the position set from outside; a kind that AnchorOf() does not know falls back
    // to the centre.
    if (Bind != PostionEnum::Other) position = AnchorOf(Bind).value_or(Vector3{});
    transform()->SetLocalPosition(position);
}

void UIBindWidth::ChangePos() { transform()->SetLocalPosition(position); }

void UIBindWidth::OnEnable() {
    // The size is static, so each anchor that is enabled refreshes it for all of them. Update()
    // looks at Bind and position, not at the size.
    width = UIRoot::visibleWidth;
    height = UIRoot::visibleHeight;
    lastBind = Bind;
    ChangeBind();
    // Marks the free position as applied, so the next Update() does not set it again.
    if (Bind == PostionEnum::Other) lastPosition = position;
}

void UIBindWidth::Update() {
    if (Bind != lastBind) {
        ChangeBind();
        lastBind = Bind;
    }
    // Only a free anchor follows position; for the fixed kinds ChangeBind() computes it.
    if (Bind == PostionEnum::Other && !(position == lastPosition)) {
        ChangePos();
        lastPosition = position;
    }
}

void UIAdptive::AdaptiveUI() {
    if (!gameObject()->GetComponent<UIPanel>()) return;
    for (size_t i = 0; i < names.size(); ++i) {
        bool present = false;
        // Only direct children count. An existing child with a matching name is kept as it is, so
        // calling this again adds nothing twice.
        for (Transform* c : transform()->children()) present = present || c->gameObject()->name() == names[i];
        if (present) continue;
        auto* child = GameObject::Create(names[i]);
        // The child stays inactive until its parent and Bind are set, so OnEnable() places it at
        // the right anchor at once.
        child->SetActive(false);
        child->transform()->SetParent(transform(), false);
        child->transform()->SetLocalScale({1, 1, 1});
        // The index doubles as the enum value, so names must keep the order of PostionEnum:
        // names[3] is "RightOn", and RightOn is 3.
        child->AddComponent<UIBindWidth>()->Bind = static_cast<UIBindWidth::PostionEnum>(i);
        child->SetActive(true);
    }
}

void SelfAdaptionHeight::Init() {
    AllItem.clear();
    // Collects the object itself and all its descendants, parents before children. The list is a
    // snapshot: items added later count only after another Init().
    std::function<void(Transform*)> gather = [&](Transform* t) {
        AllItem.emplace_back(t);
        for (Transform* c : t->children()) gather(c);
    };
    gather(transform());
    mTable = gameObject()->GetComponent<UITable>();
    mPaddingY = mTable ? static_cast<int>(mTable->padding.y) : 0;
}

// Sums the labels found by Init(), skipping items destroyed since. AllHeight holds the label
// heights alone, and it is updated even without a background.
void SelfAdaptionHeight::CalculateHeight() {
    int n = 0;
    AllHeight = 0;
    for (auto& t : AllItem) {
        if (!t) continue;
        if (auto* label = t->gameObject()->GetComponent<UILabel>()) {
            label->ProcessText();  // the wrapper sets the height of a resizing label
            AllHeight += label->height;
            ++n;
        }
    }
    // Padding counts above, between and below the labels, hence n + 1. Two labels of 30 and 50
    // with padding 4 and the initial 20 give 80 + 12 + 20 = 112.
    if (GameObject* bg = Bg.Get())
        if (auto* w = bg->GetComponent<UIWidget>()) w->height = AllHeight + mPaddingY * (n + 1) + mInitialValue;
}

void ReSetUILabel::SetUILabel() {
    // Clearing first keeps a repeated call from listing a label twice.
    labels.clear();
    for (UILabel* l : gameObject()->GetComponentsInChildren<UILabel>(true)) {
        labels.emplace_back(l);
        if (!l->bitmapFont.Get()) (void)l->realFont();
    }
}

void SpriteStreth::init() {
    mGameObj = gameObject();
    mTrans = transform();
    mGrid = gameObject()->GetComponent<UIGrid>();
    mSprite = MidSprite ? MidSprite->gameObject()->GetComponent<UISprite>() : nullptr;
    // Without a grid the row height is 0, so rows add nothing to the frame.
    mHeight = mGrid ? mGrid->cellHeight : 0;
    StrethSprite();
}

void SpriteStreth::StrethSprite() {
    int sum = 0, rows = 0;
    for (Transform* c : transform()->children()) {
        if (!c->gameObject()->activeSelf()) continue;
        // A child named DescRoot counts with the height of its first child's label; any other
        // active child counts as one grid row.
        if (c->gameObject()->name() == "DescRoot") {
            if (c->childCount() > 0)
                if (auto* label = c->GetChild(0)->gameObject()->GetComponent<UILabel>()) {
                    // The text is processed first so that the height read next belongs to the
                    // current text.
                    label->ProcessText();
                    sum += label->height;
                }
        } else {
            ++rows;
        }
    }
    // A label of 60, two rows of 40 and lenFix 5 give 60 + 5 + 80 = 145, and the extra 10 for a
    // label makes 155.
    int mid = sum + lenFix + rows * static_cast<int>(mHeight);
    if (sum > 0) mid += 10;
    if (UISprite* m = mSprite.Get()) m->height = mid;
    if (StrenthUp && UpSprite)
        if (auto* up = UpSprite->gameObject()->GetComponent<UISprite>()) up->height = mid + TopFix;
    if (DownSprite) {
        Vector3 p = DownSprite->localPosition();
        const float midY = MidSprite ? MidSprite->localPosition().y : 0;
        // The lower part moves down by the full middle height, measured from the middle part's y,
        // and keeps its own x and z.
        DownSprite->SetLocalPosition({p.x, midY - static_cast<float>(mid), p.z});
    }
}

void MakeIconCiecle::Awake() {
    s = gameObject()->GetComponent<UISprite>();
    UISprite* sprite = s.Get();
    const UISpriteData* d = sprite ? sprite->GetAtlasSprite() : nullptr;
    std::shared_ptr<Texture2D> tex = d ? sprite->atlas->texture() : nullptr;
    // Without a usable texture the four values stay 0; the size test also prevents a division by
    // zero.
    if (!tex || tex->width() <= 0 || tex->height() <= 0) return;
    const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
    // The rectangle becomes fractions of the texture. A 64 x 64 sprite at (128, 0) in a 512 x 256
    // texture gives wr 0.125, hr 0.25, offX 0.25 and offY 0.25, since offY is taken at y plus
    // height.
    wr = static_cast<float>(d->width) / tw;
    hr = static_cast<float>(d->height) / th;
    offX = static_cast<float>(d->x) / tw;
    offY = static_cast<float>(d->y + d->height) / th;
}

void MakeIconCiecle::Start() {
    UISprite* sprite = s.Get();
    if (!sprite || !sprite->atlas || !sprite->atlas->spriteMaterial) return;
    // The material is cloned before any value is set, so the atlas's shared material is never
    // written to.
    sprite->material = Material::Instantiate(*sprite->atlas->spriteMaterial);
    sprite->material->SetFloat("_WidthRate", wr);
    sprite->material->SetFloat("_HeightRate", hr);
    sprite->material->SetFloat("_XOffset", offX);
    sprite->material->SetFloat("_YOffset", offY);
}

double RealTime::time() { return Time::unscaledTime(); }
float RealTime::deltaTime() { return Time::unscaledDeltaTime(); }

}  // namespace quendra
