// The tweeners: local (or world) position, local scale, widget colour, and alpha of a widget or
// panel.
#pragma once

#include "engine/core/math.h"
#include "engine/ui/ui_tweener.h"

namespace quendra {

class TweenPosition : public UITweener {
    QUENDRA_COMPONENT(TweenPosition)
public:
    Vector3 from, to;
    bool worldSpace = false;
    static TweenPosition* Begin(GameObject* go, float duration, Vector3 pos, bool worldSpace = false);

protected:
    void OnUpdate(float eased, bool isFinished) override;
};

class TweenScale : public UITweener {
    QUENDRA_COMPONENT(TweenScale)
public:
    Vector3 from = Vector3::one(), to = Vector3::one();
    static TweenScale* Begin(GameObject* go, float duration, Vector3 scale);

protected:
    void OnUpdate(float eased, bool isFinished) override;
};

// Colour of the widget on the same object.
class TweenColor : public UITweener {
    QUENDRA_COMPONENT(TweenColor)
public:
    Color from = Color::white(), to = Color::white();
    static TweenColor* Begin(GameObject* go, float duration, Color color);

protected:
    void OnUpdate(float eased, bool isFinished) override;
};

// Alpha of the widget or panel on the same object.
class TweenAlpha : public UITweener {
    QUENDRA_COMPONENT(TweenAlpha)
public:
    float from = 1, to = 1;
    static TweenAlpha* Begin(GameObject* go, float duration, float alpha);

protected:
    void OnUpdate(float eased, bool isFinished) override;
};

}  // namespace quendra
