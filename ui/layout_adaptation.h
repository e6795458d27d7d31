// Layout adaptation: anchors at the edges of the visible UI area, a background that grows with its
// labels, a stretched three-part frame, label font refresh, circular icons and an unscaled clock.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace quendra {

class GameObject;
class Transform;
class UIGrid;
class UILabel;
class UISprite;
class UITable;

class UIBindWidth : public Component {
    QUENDRA_COMPONENT(UIBindWidth)
public:
    enum class PostionEnum { Center, LeftOn, MidOn, RightOn, LeftMid, RightMid, LeftDown, MidDown, RightDown, Other };

    PostionEnum Bind = PostionEnum::Center;
    Vector3 position;
    PostionEnum lastBind = PostionEnum::Center;
    Vector3 lastPosition;
    // The visible UI size, taken when an anchor is enabled.
    static inline int width = 1136;
    static inline int height = 640;

    // Where an anchor kind sits for the current size; `Other` and unknown kinds give null.
    static std::optional<Vector3> AnchorOf(PostionEnum bind);
    void ChangeBind();
    void ChangePos();

    void OnEnable() override;
    void Update() override;
};

class UIAdptive : public Component {
    QUENDRA_COMPONENT(UIAdptive)
public:
    static constexpr std::array<const char*, 9> names{"Center",   "LeftOn",   "MidOn",    "RightOn",  "LeftMid",
                                                      "RightMid", "LeftDown", "MidDown", "RightDown"};
    static constexpr int width = 1136;
    static constexpr int height = 640;

    // On an object with a panel: one anchor child for every name no direct child has yet.
    void AdaptiveUI();
};

class SelfAdaptionHeight : public Component {
    QUENDRA_COMPONENT(SelfAdaptionHeight)
public:
    Ref<GameObject> Bg;
    std::vector<Ref<Transform>> AllItem;
    Ref<UITable> mTable;
    int mInitialValue = 20;
    int AllHeight = 0;
    int mPaddingY = 0;

    void Init();
    void CalculateHeight();
};

class ReSetUILabel : public Component {
    QUENDRA_COMPONENT(ReSetUILabel)
public:
    std::vector<Ref<UILabel>> labels;

    void SetUILabel();
    void Awake() override { SetUILabel(); }
};

class SpriteStreth : public Component {
    QUENDRA_COMPONENT(SpriteStreth)
public:
    GameObject* mGameObj = nullptr;
    Transform* mTrans = nullptr;
    Ref<Transform> UpSprite, MidSprite, DownSprite;
    bool StrenthUp = false;
    int TopFix = 0;
    int lenFix = 0;
    Ref<UIGrid> mGrid;
    Ref<UISprite> mSprite;
    float mHeight = 0;

    void init();
    void StrethSprite();
};

class MakeIconCiecle : public Component {
    QUENDRA_COMPONENT(MakeIconCiecle)
public:
    float wr = 0, hr = 0, offX = 0, offY = 0;
    Ref<UISprite> s;

    void Awake() override;
    // The icon draws with a material of its own carrying its rectangle, so icons of one atlas do
    // not overwrite each other's values in the atlas's shared material.
    void Start() override;
};

// The engine's unscaled clock, for scripts that must not slow down with the time scale.
struct RealTime {
    static double time();
    static float deltaTime();
};

}  // namespace quendra
