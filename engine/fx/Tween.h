// Tweens: animate any value through a getter/setter pair over time with an
// easing curve, plus sequences (timelines of tweens, intervals and callbacks).
//
// A `Tween` is a cheap handle; copies refer to the same running animation. A
// default-constructed handle, or one whose tween was killed, is inert: every
// setting and control on it does nothing and every query answers "not running".
//
// Lifetime rules the game relies on:
//  - a tween starts on its own in the next Tweens phase of the frame loop
//    (the current frame when created before that phase);
//  - start values are read when the tween actually starts (after its delay);
//  - with a target set (any engine::Object), the tween is dropped silently,
//    without calling any callback, as soon as the target is destroyed, so a
//    setter or callback never touches a dead object;
//  - when it completes it is killed unless SetAutoKill(false).
//
// Layers above (images, texts, group alpha) add their own shortcuts on top of
// `Tween::To`, for example:
//
//     engine::Tween FadeAlpha(Image& img, float to, float seconds) {
//         return engine::Tween::To<float>(
//                    [&img] { return img.color().a; },
//                    [&img](float a) { auto c = img.color(); c.a = a; img.SetColor(c); },
//                    to, seconds)
//             .SetTarget(&img);
//     }
//
// Setting the target is what makes the lambda's raw reference safe.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/fx/Ease.h"

namespace engine {

enum class LoopType {
    Restart,      // every loop starts again from the start value
    Yoyo,         // odd loops play backwards
    Incremental,  // every loop continues from where the previous one ended
};

class Tween;
class Sequence;
class Transform;

namespace detail {

// Arithmetic the tweens need on a value type. Types with +, - and * float
// (float, Vec2, Vec3) work as they are; Color is combined channel by channel.
template <class T>
struct TweenMath {
    static T Add(const T& a, const T& b) { return a + b; }
    static T Sub(const T& a, const T& b) { return a - b; }
    static T Scale(const T& a, float s) { return a * s; }
};
template <>
struct TweenMath<Color> {
    static Color Add(const Color& a, const Color& b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
    static Color Sub(const Color& a, const Color& b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
    static Color Scale(const Color& a, float s) { return {a.r * s, a.g * s, a.b * s, a.a * s}; }
};

// Shared state and time keeping of every tween and sequence.
class TweenCore {
public:
    virtual ~TweenCore() = default;

    // Settings.
    float duration = 0;
    float delay = 0;
    int loops = 1;  // -1: forever
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    float overshootOrAmplitude = -1;
    float period = -1;
    bool unscaledTime = false;
    bool autoKill = true;
    float timeScale = 1;
    bool relative = false;
    bool additive = false;
    const Object* target = nullptr;
    std::shared_ptr<LifeToken> targetLife;
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;

    // State.
    bool killed = false;
    bool playing = true;
    bool complete = false;
    bool started = false;    // start values read
    bool sequenced = false;  // owned by a sequence, which drives it
    bool touched = false;    // advanced at least once by the manager
    double elapsed = 0;      // since the end of the delay, loops included
    float delayElapsed = 0;
    int loop = 0;  // index of the current loop

    bool TargetGone() const { return targetLife && !targetLife->alive; }
    bool Infinite() const { return loops < 0; }
    double FullDuration() const;

    // One frame of time for a top-level tween (delay, time scale, then time).
    void Advance(float dt);
    // Moves to a position on the tween's own time line (delay excluded),
    // forwards or backwards, firing the callbacks it crosses.
    void GotoElapsed(double e);
    void Complete();
    void Kill();          // fires OnKill
    void KillSilently();  // target gone: no callbacks
    // The target's object was destroyed: the tween ends without callbacks.
    bool KillIfTargetGone();
    // Reads the start values and fires OnStart the first time; false when
    // OnStart killed the tween, so the caller must not go on rendering it.
    bool EnsureStarted();
    void Restart(bool includeDelay);
    // Back to the state before the first frame without calling anything;
    // start values already read are kept.
    virtual void Rewind();

protected:
    virtual void Startup() {}
    // Applies the state at `loopTime` seconds into loop `loopIndex`.
    virtual void Render(int loopIndex, double loopTime) = 0;
    virtual void OnKilled(bool silently) { (void)silently; }

    // Eased progress 0..1 of a loop position, mirrored on odd yoyo loops.
    float Progress(int loopIndex, double loopTime) const;
    void Fire(const std::function<void()>& fn);
    // End of the last loop: each callback may kill the tween, and then the
    // rest must not run.
    void FireCompletion();
    void ClearCallbacks();
};

template <class T>
class ValueTweenCore : public TweenCore {
public:
    std::function<T()> getter;
    std::function<void(T)> setter;
    T endValue{};
    T startValue{};
    T change{};
    bool hasFrom = false;
    T fromValue{};

protected:
    using M = TweenMath<T>;
    // Additive tweens remember what they have added so far, split in whole
    // loops and the part of the current loop, so the numbers stay small even
    // after thousands of loops.
    int m_appliedLoop = 0;
    T m_appliedInLoop{};

    void Startup() override {
        if (hasFrom) {
            startValue = fromValue;
            if (!additive) setter(startValue);
        } else {
            startValue = additive ? T{} : getter();
        }
        change = (relative || additive) ? endValue : M::Sub(endValue, startValue);
    }
    void Render(int loopIndex, double loopTime) override {
        const float p = Progress(loopIndex, loopTime);
        if (additive) {
            const T now = M::Scale(change, p);
            T delta = M::Sub(now, m_appliedInLoop);
            if (loopType != LoopType::Yoyo)
                delta = M::Add(delta, M::Scale(change, static_cast<float>(loopIndex - m_appliedLoop)));
            m_appliedInLoop = now;
            m_appliedLoop = loopIndex;
            setter(M::Add(getter(), delta));
            return;
        }
        T base = startValue;
        if (loopType == LoopType::Incremental) base = M::Add(base, M::Scale(change, static_cast<float>(loopIndex)));
        setter(M::Add(base, M::Scale(change, p)));
    }
};

// Punch: oscillates around the start value towards `punch` and back,
// decaying to exactly the start value at the end of every loop.
template <class T>
class PunchTweenCore : public TweenCore {
public:
    std::function<T()> getter;
    std::function<void(T)> setter;
    T punch{};
    int vibrato = 10;
    float elasticity = 1;
    T startValue{};

protected:
    void Startup() override { startValue = getter(); }
    void Render(int loopIndex, double loopTime) override;
};

// Shake: jitters around the start value with a fixed set of random offsets
// (drawn from engine::Random when it starts), back to the start at the end.
class ShakeTweenCore : public TweenCore {
public:
    std::function<Vec3()> getter;
    std::function<void(Vec3)> setter;
    Vec3 strength{};
    int vibrato = 10;
    float randomness = 90;
    bool fadeOut = true;
    Vec3 startValue{};
    std::vector<Vec3> points;  // offsets at evenly spaced times, 0 at both ends

protected:
    void Startup() override;
    void Render(int loopIndex, double loopTime) override;
};

class SequenceCore : public TweenCore {
public:
    struct Item {
        double start = 0;
        std::shared_ptr<TweenCore> tween;  // or
        std::function<void()> callback;
    };
    std::vector<Item> items;
    double lastStart = 0;  // where Join places the next tween
    double position = -1;  // on the time line; -1 = before the start
    int renderLoop = 0;

    bool Accept(const std::shared_ptr<TweenCore>& t);
    void Place(double at, std::shared_ptr<TweenCore> t);
    void Rewind() override;

protected:
    void Render(int loopIndex, double loopTime) override;
    void OnKilled(bool silently) override;
    void Move(double from, double to, bool fireCallbacks);
};

float PunchWave(float t, int oscillations, float elasticity);

template <class T>
void PunchTweenCore<T>::Render(int loopIndex, double loopTime) {
    const float p = Progress(loopIndex, loopTime);
    int oscillations = static_cast<int>(vibrato * duration + 0.5f);
    if (oscillations < 1) oscillations = 1;
    const float w = PunchWave(p, oscillations, elasticity);
    setter(TweenMath<T>::Add(startValue, TweenMath<T>::Scale(punch, w)));
}

void RegisterTween(const std::shared_ptr<TweenCore>& core);
void WarnFromTypeMismatch();

}  // namespace detail

class Tween {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<detail::TweenCore> core) : m_core(std::move(core)) {}

    // --- Creation -----------------------------------------------------------

    // Animates from the getter's value at start to `endValue`. T: float, Vec2,
    // Vec3, Color (or any type with +, - and * float).
    template <class T>
    static Tween To(std::type_identity_t<std::function<T()>> getter,
                    std::type_identity_t<std::function<void(T)>> setter, T endValue, float duration) {
        auto core = std::make_shared<detail::ValueTweenCore<T>>();
        core->getter = std::move(getter);
        core->setter = std::move(setter);
        core->endValue = endValue;
        core->duration = duration > 0 ? duration : 0;
        return Register(core);
    }
    // Punches the value towards start + `punch` and springs back. `vibrato`:
    // oscillations per second; `elasticity` 0..1: how far it swings past the
    // start on the way back.
    template <class T>
    static Tween Punch(std::type_identity_t<std::function<T()>> getter,
                       std::type_identity_t<std::function<void(T)>> setter, T punch, float duration, int vibrato = 10,
                       float elasticity = 1) {
        auto core = std::make_shared<detail::PunchTweenCore<T>>();
        core->getter = std::move(getter);
        core->setter = std::move(setter);
        core->punch = punch;
        core->duration = duration > 0 ? duration : 0;
        core->vibrato = vibrato < 0 ? 0 : vibrato;
        core->elasticity = Clamp01(elasticity);
        return Register(core);
    }
    // Shakes the value by up to `strength` per axis. `vibrato`: shakes per
    // second; `randomness` 0..180 degrees of jitter on each shake's direction.
    static Tween Shake(std::function<Vec3()> getter, std::function<void(Vec3)> setter, float duration, Vec3 strength,
                       int vibrato = 10, float randomness = 90, bool fadeOut = true);
    static Tween Shake(std::function<float()> getter, std::function<void(float)> setter, float duration, float strength,
                       int vibrato = 10, float randomness = 90, bool fadeOut = true);
    // Calls `fn` after `delay` seconds (a tween with nothing to animate).
    static Tween DelayedCall(float delay, std::function<void()> fn);

    // Transform shortcuts (the target is the transform's game object).
    static Tween Move(Transform& t, Vec3 to, float duration);  // world position
    static Tween MoveY(Transform& t, float to, float duration);
    static Tween LocalMove(Transform& t, Vec3 to, float duration);
    static Tween LocalMoveX(Transform& t, float to, float duration);
    static Tween Scale(Transform& t, Vec3 to, float duration);
    static Tween Scale(Transform& t, float to, float duration);  // all three axes
    static Tween ScaleY(Transform& t, float to, float duration);
    static Tween LocalRotate(Transform& t, float toDegrees, float duration);  // local z
    // Adds `degrees` to the local rotation over `duration`, on top of whatever
    // else changes the rotation meanwhile; loops keep turning the same way.
    static Tween RotateBy(Transform& t, float degrees, float duration);
    static Tween PunchScale(Transform& t, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);
    // The transform only has a z rotation: strength.z is used.
    static Tween ShakeRotation(Transform& t, float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
                               bool fadeOut = true);

    // --- Settings (chainable; ignored once the tween is killed) -------------

    // `overshootOrAmplitude`: Back overshoot or Elastic amplitude; `period`:
    // Elastic period as a fraction of the duration. Negative = the default.
    Tween& SetEase(Ease e, float overshootOrAmplitude = -1, float period = -1);
    Tween& SetDelay(float seconds);
    // loops: how many times it plays (-1 forever, 0 counts as 1).
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetTarget(const Object* target);
    Tween& SetUpdate(bool unscaledTime);  // true: real time, ignores Time::timeScale
    Tween& SetAutoKill(bool autoKill);
    Tween& SetTimeScale(float scale);
    // The end value is an offset from the start value.
    Tween& SetRelative(bool relative = true);
    // The tween adds its change on top of the current value each frame (so
    // several tweens and other code can move the same value together).
    Tween& SetAdditive(bool additive = true);
    // Starts from `value` instead of the current one (set when it starts).
    // The value's type must be the tween's own (From(0.5f) on a float tween).
    template <class T>
    Tween& From(T value) {
        if (!live() || m_core->started) return *this;
        if (auto* c = dynamic_cast<detail::ValueTweenCore<T>*>(m_core.get())) {
            c->hasFrom = true;
            c->fromValue = value;
        } else {
            detail::WarnFromTypeMismatch();
        }
        return *this;
    }
    Tween& OnStart(std::function<void()> fn);
    Tween& OnUpdate(std::function<void()> fn);
    Tween& OnStepComplete(std::function<void()> fn);  // end of every loop
    Tween& OnComplete(std::function<void()> fn);      // end of the last loop
    Tween& OnKill(std::function<void()> fn);

    // --- Control ------------------------------------------------------------

    // With complete = true it first jumps to the end (OnComplete fires).
    void Kill(bool complete = false);
    // Jumps to the end: the end of the last loop, or of the current one when
    // looping forever; OnComplete fires.
    void Complete();
    // Back to the start and playing again (a completed tween with auto-kill
    // off can be replayed this way).
    void Restart(bool includeDelay = true);
    void Pause();
    void Play();

    // --- Queries ------------------------------------------------------------

    bool IsActive() const;   // exists and not killed
    bool IsPlaying() const;  // active, not paused, not complete
    bool IsComplete() const;
    float Duration(bool includeLoops = true) const;  // -1 when looping forever with loops included

    explicit operator bool() const { return IsActive(); }
    friend bool operator==(const Tween& a, const Tween& b) { return a.m_core == b.m_core; }

    const std::shared_ptr<detail::TweenCore>& core() const { return m_core; }

protected:
    static Tween Register(std::shared_ptr<detail::TweenCore> core) {
        detail::RegisterTween(core);
        return Tween(std::move(core));
    }
    detail::TweenCore* live() const { return m_core && !m_core->killed ? m_core.get() : nullptr; }
    // Ignored once killed, like every other setter.
    Tween& SetCallback(std::function<void()> detail::TweenCore::*slot, std::function<void()> fn);

    std::shared_ptr<detail::TweenCore> m_core;
};

// A time line of tweens, intervals and callbacks, played as one tween. Items
// are added before it starts (it starts in the first Tweens phase after its
// creation); a tween added to a sequence is driven by it alone. A sequence's
// default ease is Linear.
class Sequence : public Tween {
public:
    Sequence() = default;
    static Sequence Create();

    Sequence& Append(const Tween& t);                // after everything so far
    Sequence& Join(const Tween& t);                  // together with the last appended/inserted
    Sequence& Insert(float atTime, const Tween& t);  // at a time on the line
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float atTime, std::function<void()> fn);

    // The common settings again, so chains keep the Sequence type.
    Sequence& SetEase(Ease e, float overshootOrAmplitude = -1, float period = -1) {
        Tween::SetEase(e, overshootOrAmplitude, period);
        return *this;
    }
    Sequence& SetDelay(float s) {
        Tween::SetDelay(s);
        return *this;
    }
    Sequence& SetLoops(int n, LoopType type = LoopType::Restart) {
        Tween::SetLoops(n, type);
        return *this;
    }
    Sequence& SetTarget(const Object* o) {
        Tween::SetTarget(o);
        return *this;
    }
    Sequence& SetUpdate(bool unscaled) {
        Tween::SetUpdate(unscaled);
        return *this;
    }
    Sequence& SetAutoKill(bool k) {
        Tween::SetAutoKill(k);
        return *this;
    }
    Sequence& SetTimeScale(float s) {
        Tween::SetTimeScale(s);
        return *this;
    }
    Sequence& OnStart(std::function<void()> fn) {
        Tween::OnStart(std::move(fn));
        return *this;
    }
    Sequence& OnUpdate(std::function<void()> fn) {
        Tween::OnUpdate(std::move(fn));
        return *this;
    }
    Sequence& OnStepComplete(std::function<void()> fn) {
        Tween::OnStepComplete(std::move(fn));
        return *this;
    }
    Sequence& OnComplete(std::function<void()> fn) {
        Tween::OnComplete(std::move(fn));
        return *this;
    }
    Sequence& OnKill(std::function<void()> fn) {
        Tween::OnKill(std::move(fn));
        return *this;
    }

private:
    explicit Sequence(std::shared_ptr<detail::TweenCore> c) : Tween(std::move(c)) {}
    detail::SequenceCore* seq() const;
    bool CanEdit() const;
};

}  // namespace engine
