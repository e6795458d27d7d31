// Actions that change a value over time: the eased base and its moves, scale, rotation and fade;
// the Bézier move and the panel clip region.
#pragma once

#include <memory>

#include "actions/a_to.h"
#include "engine/core/math.h"
#include "engine/ui/ui_rect.h"

namespace quendra::ActionManager {

class ACurve : public ATo {
public:
    enum class AccelerationMoveType {
        None = 0,
        Quadratic = 1,
        Cubic = 2,
        Quartic = 3,
        Quintic = 4,
        Sinusoidal = 5,
        Exponential = 6,
        Circular = 7,
        Elastic = 8,
        Back = 9,
        Bounce = 10,
    };

    AccelerationMoveType type = AccelerationMoveType::None;
    bool EaseIn = true;

    // Counts down; at or past the end NormalFinish, else CurveCalc (eased) or NormalCalc (linear).
    void OnUpdate(float dt) override;
    virtual void NormalFinish() { isFinish = true; }
    virtual void NormalCalc() {}
    virtual void CurveCalc() {}

    // The curve at elapsed time t of d, from b by the change c, with this action's type and form.
    float Calc(float t, float d, float b, float c) const { return Calc(type, EaseIn, t, d, b, c); }
    static float Calc(AccelerationMoveType type, bool easeIn, float t, float d, float b, float c);
};

using AccelerationMoveType = ACurve::AccelerationMoveType;

// The shared body of the transform actions: from, to and the total duration.
class AVectorCurve : public ACurve {
public:
    Vector3 from;
    Vector3 to;
    float cur = 0;  // the total duration

    void NormalFinish() override;
    void NormalCalc() override;
    void CurveCalc() override;

protected:
    void Set(Transform* trans, Vector3 from, Vector3 to, float duration, AccelerationMoveType type, bool easeIn);
    virtual void Write(Transform& t, Vector3 v) = 0;
};

// Local position; the transform is not touched until the first step.
class MoveTo : public AVectorCurve {
public:
    static std::shared_ptr<MoveTo> Create(Transform* trans, Vector3 from, Vector3 to, float duration,
                                          AccelerationMoveType type = AccelerationMoveType::None, bool easeIn = true);
    void init(Transform* trans, Vector3 from, Vector3 to, float duration, AccelerationMoveType type, bool easeIn);

protected:
    void Write(Transform& t, Vector3 v) override { t.SetLocalPosition(v); }
};

// Local scale; set to `from` at creation.
class ScaleTo : public AVectorCurve {
public:
    static std::shared_ptr<ScaleTo> Create(Transform* trans, Vector3 from, Vector3 to, float duration,
                                           AccelerationMoveType type = AccelerationMoveType::None, bool easeIn = true);
    void init(Transform* trans, Vector3 from, Vector3 to, float duration, AccelerationMoveType type, bool easeIn);

protected:
    void Write(Transform& t, Vector3 v) override { t.SetLocalScale(v); }
};

// Local Euler angles, each a plain number (350 to 10 turns back through 340 degrees); set to
// `from` at creation.
class RotateTo : public AVectorCurve {
public:
    static std::shared_ptr<RotateTo> Create(Transform* trans, Vector3 from, Vector3 to, float duration,
                                            AccelerationMoveType type = AccelerationMoveType::None, bool easeIn = true);
    void init(Transform* trans, Vector3 from, Vector3 to, float duration, AccelerationMoveType type, bool easeIn);

protected:
    void Write(Transform& t, Vector3 v) override { t.SetLocalEulerAngles(v); }
};

// The alpha of a UI element (widget or panel); set to `from` at creation. The linear form is not
// clamped to the end points.
class AlphaTo : public ACurve {
public:
    Ref<UIRect> uirect;
    float from = 0;
    float to = 0;
    float cur = 0;

    static std::shared_ptr<AlphaTo> Create(UIRect* uirect, float from, float to, float duration,
                                           AccelerationMoveType type = AccelerationMoveType::None, bool easeIn = true);
    void init(UIRect* uirect, float from, float to, float duration, AccelerationMoveType type, bool easeIn);
    void NormalFinish() override;
    void NormalCalc() override;
    void CurveCalc() override;
};

// Local position along the quadratic Bézier from, p, to.
class ABezierMoveTo : public ATo {
public:
    Vector3 from, p, to;
    float cur = 0;

    static std::shared_ptr<ABezierMoveTo> Create(Transform* trans, Vector3 from, Vector3 p, Vector3 to, float duration);
    void init(Transform* trans, Vector3 from, Vector3 p, Vector3 to, float duration);
    void OnUpdate(float dt) override;
};

// The base clip region of the UI panel on trans, looked up at every step; set to `from` at creation.
class PanelClipping : public ATo {
public:
    Vector4 from, to;
    float cur = 0;

    static std::shared_ptr<PanelClipping> Create(Transform* trans, Vector4 from, Vector4 to, float duration);
    void init(Transform* trans, Vector4 from, Vector4 to, float duration);
    void OnUpdate(float dt) override;
};

// Linear interpolation with t clamped to [0, 1].
inline float Clamp01(float t) { return t < 0 ? 0 : (t > 1 ? 1 : t); }
inline Vector3 LerpClamped(Vector3 a, Vector3 b, float t) {
    t = Clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

}  // namespace quendra::ActionManager
