// Tween shortcuts for a Transform: moves, scales, rotations, punch and shake.
// Each one targets the transform's game object, so it stops with it.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/fx/Tween.h"

namespace engine {
namespace {

// Builds tweens that read and write one property of a transform. Each shortcut captures the
// transform by reference in a getter and a setter, gives the pair to a generic tween factory, and
// ties the result to the transform's game object through one shared helper. That helper returns a
// reference to its temporary argument, so the result has to be copied within the same expression,
// as the return statements do.
Tween& Targeted(Tween&& t, Transform& tr) { return t.SetTarget(tr.gameObject()); }

// The other axes are read back every frame, so whatever else moves them keeps its say.
Tween MoveAxis(Transform& t, float Vec3::*axis, float to, float duration) {
    // The member pointer selects the component, so the same code can serve x, y or z.
    return Targeted(Tween::To<float>([&t, axis] { return t.position().*axis; },
                                     [&t, axis](float v) {
                                         Vec3 p = t.position();
                                         p.*axis = v;
                                         t.SetPosition(p);
                                     },
                                     to, duration),
                    t);
}

}  // namespace

Tween Tween::Move(Transform& t, Vec3 to, float duration) {
    return Targeted(To<Vec3>([&t] { return t.position(); }, [&t](Vec3 v) { t.SetPosition(v); }, to, duration), t);
}
Tween Tween::MoveY(Transform& t, float to, float duration) { return MoveAxis(t, &Vec3::y, to, duration); }
Tween Tween::LocalMove(Transform& t, Vec3 to, float duration) {
    return Targeted(To<Vec3>([&t] { return t.localPosition; }, [&t](Vec3 v) { t.localPosition = v; }, to, duration), t);
}
// Reads and writes x alone, so other tweens can drive y and z at the same time.
Tween Tween::LocalMoveX(Transform& t, float to, float duration) {
    return Targeted(
        To<float>([&t] { return t.localPosition.x; }, [&t](float x) { t.localPosition.x = x; }, to, duration), t);
}
Tween Tween::Scale(Transform& t, Vec3 to, float duration) {
    return Targeted(To<Vec3>([&t] { return t.localScale; }, [&t](Vec3 v) { t.localScale = v; }, to, duration), t);
}
// Sets z to the same value as x and y.
Tween Tween::Scale(Transform& t, float to, float duration) { return Scale(t, Vec3{to, to, to}, duration); }
Tween Tween::ScaleY(Transform& t, float to, float duration) {
    return Targeted(To<float>([&t] { return t.localScale.y; }, [&t](float v) { t.localScale.y = v; }, to, duration), t);
}
// The angle is passed on as a plain float and not wrapped here: to turn 20 degrees forward from
// 350, ask for 370, not 10.
Tween Tween::LocalRotate(Transform& t, float toDegrees, float duration) {
    return Targeted(
        To<float>([&t] { return t.localRotation; }, [&t](float r) { t.localRotation = r; }, toDegrees, duration), t);
}
// `degrees` is an amount to add, not a final angle. The additive flag is set right away because
// SetAdditive ignores a tween that has started.
Tween Tween::RotateBy(Transform& t, float degrees, float duration) {
    return Targeted(
               To<float>([&t] { return t.localRotation; }, [&t](float r) { t.localRotation = r; }, degrees, duration),
               t)
        .SetAdditive(true);
}
Tween Tween::PunchScale(Transform& t, Vec3 punch, float duration, int vibrato, float elasticity) {
    return Targeted(Punch<Vec3>([&t] { return t.localScale; }, [&t](Vec3 v) { t.localScale = v; }, punch, duration,
                                vibrato, elasticity),
                    t);
}
// Uses strength.z alone, since localRotation is a single angle; x and y have no effect.
Tween Tween::ShakeRotation(Transform& t, float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
    return Targeted(Shake([&t] { return t.localRotation; }, [&t](float r) { t.localRotation = r; }, duration,
                          strength.z, vibrato, randomness, fadeOut),
                    t);
}
}  // namespace engine
