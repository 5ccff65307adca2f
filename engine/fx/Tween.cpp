// Tween time keeping, sequences, punch and shake, and the handle's controls.
#include "engine/fx/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/fx/TweenManager.h"

namespace engine {
namespace detail {

namespace {
// A frame that crosses more loops than this (a tiny duration looping forever
// after a long stall) jumps straight to the current loop instead of replaying
// each one.
constexpr int kMaxLoopsPerStep = 10000;
}  // namespace

// Running time of all loops, without the delay: 0.5 s with 3 loops gives 1.5. A finite count below
// 1 is taken as one loop.
double TweenCore::FullDuration() const {
    if (Infinite()) return std::numeric_limits<double>::infinity();
    return static_cast<double>(duration) * std::max(loops, 1);
}

float TweenCore::Progress(int loopIndex, double loopTime) const {
    // A tween without length counts as being at its end, which also avoids dividing by zero.
    float p = duration > 0 ? static_cast<float>(loopTime / duration) : 1.0f;
    // Odd loops run backwards: a quarter of the way into loop 1 gives 0.75. This happens before
    // easing, so the way back retraces the same curve.
    if (loopType == LoopType::Yoyo && (loopIndex & 1)) p = 1.0f - p;
    return EvaluateEase(ease, p, overshootOrAmplitude, period);
}

void TweenCore::Fire(const std::function<void()>& fn) {
    if (!fn) return;
    // A copy, because the callback may kill this tween, which clears it.
    auto copy = fn;
    copy();
}

void TweenCore::ClearCallbacks() {
    onStart = nullptr;
    onUpdate = nullptr;
    onStepComplete = nullptr;
    onComplete = nullptr;
    onKill = nullptr;
}

void TweenCore::Advance(float dt) {
    // Set even if the tween is paused or still delayed, so that Accept refuses one that has
    // already been advanced by itself.
    touched = true;
    if (killed || !playing || complete) return;
    if (duration <= 0 && Infinite()) loops = 1;  // would loop forever within one frame
    dt *= timeScale;
    // Negative and NaN steps become zero. Once the delay is over, a zero step still reaches
    // GotoElapsed, so the value is written and onUpdate fires.
    if (!(dt > 0)) dt = 0;
    if (delayElapsed < delay) {
        delayElapsed += dt;
        if (delayElapsed < delay) return;
        // Time beyond the delay is not lost: with a delay of 0.5, 0.4 already waited and a step of
        // 0.3, the tween itself advances by 0.2.
        dt = delayElapsed - delay;
        delayElapsed = delay;
    }
    GotoElapsed(elapsed + dt);
}

bool TweenCore::KillIfTargetGone() {
    if (!TargetGone()) return false;
    KillSilently();
    return true;
}

// Start values are read at the first real step rather than at creation, so changes made during the
// delay are picked up. The flag is set before the callback so that a nested call does not start
// the tween twice. Returns false if onStart killed it.
bool TweenCore::EnsureStarted() {
    if (!started) {
        started = true;
        Startup();
        Fire(onStart);
    }
    return !killed;
}

// Moves to an absolute time, forwards or backwards; Advance, Complete and a parent sequence all
// come through here. Setters and callbacks may kill the tween, so `killed` is tested again after
// each render or callback before more state is touched.
void TweenCore::GotoElapsed(double e) {
    if (killed) return;
    if (KillIfTargetGone()) return;
    if (!EnsureStarted()) return;
    if (e < 0) e = 0;
    const bool finite = !Infinite();
    const int nLoops = std::max(loops, 1);
    const bool reachEnd = finite && e >= FullDuration();
    if (reachEnd) e = FullDuration();

    int li;
    double lt;
    if (duration <= 0) {
        li = finite ? nLoops - 1 : 0;
        lt = 0;
    } else if (reachEnd) {
        // The exact end belongs to the last loop at full length. With duration 2 and 3 loops, time
        // 6 is loop 2 at 2 s; the division below would give loop 3 at 0 s.
        li = nLoops - 1;
        lt = duration;
    } else {
        const double q = std::floor(e / duration);
        // Capped before the cast, because converting a double outside int's range is undefined.
        // With duration 2, time 5 gives loop 2, and 1 s into it on the next line.
        li = q > std::numeric_limits<int>::max() / 2 ? std::numeric_limits<int>::max() / 2 : static_cast<int>(q);
        lt = e - static_cast<double>(li) * duration;
    }

    // Going back lowers the counter without a step callback; the loops can then be crossed and
    // announced again.
    if (li < loop) {
        loop = li;
        complete = false;
    }
    int crossed = 0;
    while (loop < li) {
        if (++crossed > kMaxLoopsPerStep) {
            loop = li;
            break;
        }
        // Each crossed loop is drawn at its end first, so onStepComplete sees that loop's final
        // value even when one frame spans several loops.
        Render(loop, duration);
        if (killed) return;
        ++loop;
        Fire(onStepComplete);
        if (killed) return;
    }
    elapsed = e;
    Render(li, lt);
    if (killed) return;
    Fire(onUpdate);
    if (killed) return;
    if (reachEnd) {
        // Going to the end again redraws and fires onUpdate, but does not repeat the completion
        // callbacks.
        if (!complete) {
            complete = true;
            FireCompletion();
        }
    } else {
        complete = false;
    }
}

void TweenCore::Complete() {
    if (killed || complete) return;
    if (KillIfTargetGone()) return;
    // Completing skips whatever is left of the delay.
    delayElapsed = delay;
    if (!Infinite()) {
        GotoElapsed(FullDuration());
        return;
    }
    // Looping forever: finish the loop under way.
    if (!EnsureStarted()) return;
    Render(loop, duration);
    if (killed) return;
    // There is no final time to jump to, so the end of the current loop is used: in loop 3 of a 2
    // s tween that is 8 s.
    elapsed = static_cast<double>(loop + 1) * duration;
    complete = true;
    FireCompletion();
}

void TweenCore::FireCompletion() {
    // The last loop's step callback comes from here, since the walk in GotoElapsed stops before
    // the final loop.
    Fire(onStepComplete);
    if (killed) return;
    Fire(onComplete);
    if (killed) return;
    // A nested tween is kept alive after finishing, so that its sequence can rewind and replay it.
    if (autoKill && !sequenced) Kill();
}

// The flag goes up first, so a Kill from inside a callback returns at once. onKill is moved out
// before the callbacks are cleared and runs last, when the tween is already fully shut down.
void TweenCore::Kill() {
    if (killed) return;
    killed = true;
    playing = false;
    OnKilled(false);
    auto fn = std::move(onKill);
    ClearCallbacks();
    if (fn) fn();
}

// Drops onKill without calling it and has nested tweens do the same through OnKilled. Used when
// the target is gone.
void TweenCore::KillSilently() {
    if (killed) return;
    killed = true;
    playing = false;
    ClearCallbacks();
    OnKilled(true);
}

void TweenCore::Rewind() {
    // An unstarted tween has no start value to draw. `started` stays set, so a replay keeps the
    // values captured the first time and does not fire onStart again.
    if (started) Render(0, 0);
    elapsed = 0;
    loop = 0;
    complete = false;
}

void TweenCore::Restart(bool includeDelay) {
    if (killed) return;
    if (KillIfTargetGone()) return;
    Rewind();
    // Marking the delay as fully waited makes Advance go straight to the tween.
    delayElapsed = includeDelay ? 0 : delay;
    playing = true;
}

// --- Punch and shake -------------------------------------------------------

float PunchWave(float t, int oscillations, float elasticity) {
    // Zero at both ends, so the wave adds no offset at the start or the finish.
    if (t <= 0 || t >= 1) return 0;
    float s = std::sin(t * kPi * 2.0f * static_cast<float>(oscillations));
    // Elasticity scales the swings below zero and leaves the others alone. With 2 oscillations, t
    // = 0.125 gives 1 x 0.875, and t = 0.375 gives -elasticity x 0.625.
    if (s < 0) s *= elasticity;
    return s * (1.0f - t);
}

// Lays out the whole shake once as a line of offsets. The first and last points stay zero, so the
// value leaves from startValue and comes back to it.
void ShakeTweenCore::Startup() {
    startValue = getter();
    // Vibrato is counted per second: 10 over 0.5 s gives 5 segments. The minimum of two leaves at
    // least one inner point to move to.
    int n = static_cast<int>(vibrato * duration + 0.5f);
    if (n < 2) n = 2;
    points.assign(static_cast<size_t>(n) + 1, Vec3{});
    const float jitter = std::clamp(randomness, 0.0f, 180.0f);
    for (int i = 1; i < n; ++i) {
        // With 5 segments, the first inner point keeps 0.8 of the strength and the last one 0.2.
        const float fade = fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(n) : 1.0f;
        const float sign = (i & 1) ? 1.0f : -1.0f;
        auto axis = [&](float s) {
            // Each axis draws its own angle. Zero jitter gives full strength in strict
            // alternation; beyond 90 degrees the cosine can turn negative and flip the side.
            const float angle = Random::Range(-jitter, jitter) * kDeg2Rad;
            return s * fade * sign * std::cos(angle);
        };
        points[static_cast<size_t>(i)] = Vec3{axis(strength.x), axis(strength.y), axis(strength.z)};
    }
}

void ShakeTweenCore::Render(int loopIndex, double loopTime) {
    const float p = Progress(loopIndex, loopTime);
    const size_t segments = points.size() - 1;
    // Place along the line of points: 5 segments at progress 0.5 give 2.5, halfway between points
    // 2 and 3. The clamp is needed because Back and Elastic curves leave 0..1.
    const float f = Clamp01(p) * static_cast<float>(segments);
    size_t i = static_cast<size_t>(f);
    // At progress 1 the index equals the segment count, and points[i + 1] would be past the end.
    if (i >= segments) i = segments - 1;
    const float frac = f - static_cast<float>(i);
    const Vec3 a = points[i];
    const Vec3 b = points[i + 1];
    setter(startValue + a + (b - a) * frac);
}

// --- Sequences -------------------------------------------------------------

bool SequenceCore::Accept(const std::shared_ptr<TweenCore>& t) {
    if (killed || started || touched) {
        log::Warning("Tween sequence: items must be added before the sequence starts");
        return false;
    }
    if (!t || t.get() == this) return false;
    if (t->killed || t->sequenced || t->started || t->touched) {
        log::Warning("Tween sequence: a tween that already runs or belongs to a sequence cannot be added");
        return false;
    }
    return true;
}

void SequenceCore::Place(double at, std::shared_ptr<TweenCore> t) {
    t->sequenced = true;
    // Must come before FullDuration is asked, or an infinite length would go into the sequence's
    // duration.
    if (t->Infinite()) {
        log::Warning("Tween sequence: a nested tween cannot loop forever; it plays once");
        t->loops = 1;
    }
    // The nested tween's delay becomes part of its place on the line.
    const double start = at + t->delay;
    t->delay = 0;
    t->delayElapsed = 0;
    // Keeps the requested place without the tween's own delay. A tween of 1 s with a delay of 0.5,
    // placed at 2, runs from 2.5 to 3.5, while a later Join is placed at 2.
    lastStart = at;
    const double end = start + t->FullDuration();
    if (end > duration) duration = static_cast<float>(end);
    items.push_back(Item{start, std::move(t), nullptr});
}

void SequenceCore::Rewind() {
    // Undone from last to first, so if several tweens write the same value, the start value of the
    // earliest one is what remains.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->tween && it->tween->started && !it->tween->killed) it->tween->Rewind();
    // Lies before every item, so that a callback at time 0 counts as crossed by the first move.
    position = -1;
    renderLoop = 0;
    elapsed = 0;
    loop = 0;
    complete = false;
}

void SequenceCore::Render(int loopIndex, double loopTime) {
    double t;
    if (ease == Ease::Linear) {
        // Straight from the clock, so items placed at a time are reached on
        // exactly the frame that time comes (no float round trip).
        t = (loopType == LoopType::Yoyo && (loopIndex & 1)) ? duration - loopTime : loopTime;
    } else {
        t = static_cast<double>(Progress(loopIndex, loopTime)) * duration;
    }
    // Curves that overshoot would otherwise ask for a time outside the line.
    t = std::clamp(t, 0.0, static_cast<double>(duration));
    if (loopIndex != renderLoop) {
        // A Yoyo loop runs back from where the line stands, so its items must not be rewound.
        if (loopType != LoopType::Yoyo) {
            // A new loop (or a jump back) starts the line again from the top.
            for (auto it = items.rbegin(); it != items.rend(); ++it)
                if (it->tween && it->tween->started && !it->tween->killed) it->tween->Rewind();
            position = -1;
        }
        renderLoop = loopIndex;
    }
    Move(position, t, true);
}

// Takes the line from one position to another. Going forward visits items in the order they were
// added, going back in reverse. Tweens are sent to their local time, while callbacks fire when
// their place is crossed.
void SequenceCore::Move(double from, double to, bool fireCallbacks) {
    auto drive = [this](Item& item, double local) {
        TweenCore& tw = *item.tween;
        if (tw.killed) return;
        if (tw.KillIfTargetGone()) return;
        // A tween that a long step jumps over entirely is still brought to its end value.
        local = std::clamp(local, 0.0, tw.FullDuration());
        // Skipping an item already at rest also stops a finished tween from overwriting a later
        // one that drives the same value.
        if (tw.started && tw.elapsed == local && (tw.complete || local > 0)) return;  // nothing changes
        tw.GotoElapsed(local);
    };
    if (to >= from) {
        // A callback may kill the sequence, which empties `items`, so `killed` is tested before
        // the next item is touched.
        for (size_t i = 0; i < items.size() && !killed; ++i) {
            Item& item = items[i];
            if (item.tween) {
                if (to >= item.start) drive(item, to - item.start);
            } else if (fireCallbacks && from < item.start && item.start <= to) {
                // The range excludes `from` and includes `to`, so a callback at 1 fires on the
                // move from 0 to 1 and not again on the move from 1 to 2.
                Fire(item.callback);
            }
        }
    } else {
        for (size_t i = items.size(); i-- > 0 && !killed;) {
            Item& item = items[i];
            if (item.tween) {
                // Going back must not start a tween that has not run, and one that ends at or
                // before `to` keeps its end value.
                if (item.tween->started && to < item.start + item.tween->FullDuration()) drive(item, to - item.start);
            } else if (fireCallbacks && to <= item.start && item.start < from) {
                Fire(item.callback);
            }
        }
    }
    if (!killed) position = to;
}

// Nested tweens do not kill themselves on completion, so they end here with the sequence, with or
// without their onKill callbacks.
void SequenceCore::OnKilled(bool silently) {
    for (auto& item : items) {
        if (!item.tween) continue;
        if (silently)
            item.tween->KillSilently();
        else
            item.tween->Kill();
    }
    items.clear();
}

void RegisterTween(const std::shared_ptr<TweenCore>& core) { TweenManager::Add(core); }

void WarnFromTypeMismatch() { log::Warning("Tween: From() value is not of the tween's value type; ignored"); }

}  // namespace detail

// --- Handle ----------------------------------------------------------------

Tween Tween::Shake(std::function<Vec3()> getter, std::function<void(Vec3)> setter, float duration, Vec3 strength,
                   int vibrato, float randomness, bool fadeOut) {
    auto core = std::make_shared<detail::ShakeTweenCore>();
    core->getter = std::move(getter);
    core->setter = std::move(setter);
    core->duration = duration > 0 ? duration : 0;
    core->strength = strength;
    core->vibrato = vibrato < 0 ? 0 : vibrato;
    core->randomness = randomness;
    core->fadeOut = fadeOut;
    return Register(core);
}

Tween Tween::Shake(std::function<float()> getter, std::function<void(float)> setter, float duration, float strength,
                   int vibrato, float randomness, bool fadeOut) {
    // A float shake uses the x axis of the Vec3 version; y and z have zero strength and are
    // ignored on writing.
    return Shake(
        [g = std::move(getter)] {
            return Vec3{g(), 0, 0};
        },
        [s = std::move(setter)](Vec3 v) { s(v.x); }, duration, Vec3{strength, 0, 0}, vibrato, randomness, fadeOut);
}

// The wait is the tween's delay and the call is its onComplete, so a plain Kill before then
// cancels the call, while Complete makes it at once.
Tween Tween::DelayedCall(float delay, std::function<void()> fn) {
    auto core = std::make_shared<detail::ValueTweenCore<float>>();
    core->getter = [] { return 0.0f; };
    core->setter = [](float) {};
    core->delay = delay > 0 ? delay : 0;
    core->ease = Ease::Linear;
    core->onComplete = std::move(fn);
    return Register(core);
}

Tween& Tween::SetEase(Ease e, float overshootOrAmplitude, float period) {
    // If live() gives null, the settings are dropped, yet the handle is still returned so that a
    // chain of setters keeps working.
    if (auto* c = live()) {
        c->ease = e;
        c->overshootOrAmplitude = overshootOrAmplitude;
        c->period = period;
    }
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    // Place has already folded a nested tween's delay into its start time, so a later change is
    // refused.
    if (auto* c = live(); c && !c->sequenced) c->delay = seconds > 0 ? seconds : 0;
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    // Fixed once the tween has started or been nested, since a sequence has by then worked out its
    // length from the loop count.
    if (auto* c = live(); c && !c->started && !c->sequenced) {
        // Any negative count is stored as -1, for endless; 0 becomes 1.
        c->loops = loops < 0 ? -1 : std::max(loops, 1);
        c->loopType = type;
    }
    return *this;
}
Tween& Tween::SetTarget(const Object* target) {
    if (auto* c = live()) {
        c->target = target;
        c->targetLife = target ? target->Life() : nullptr;
    }
    return *this;
}
Tween& Tween::SetUpdate(bool unscaledTime) {
    if (auto* c = live()) c->unscaledTime = unscaledTime;
    return *this;
}
Tween& Tween::SetAutoKill(bool autoKill) {
    if (auto* c = live()) c->autoKill = autoKill;
    return *this;
}
Tween& Tween::SetTimeScale(float scale) {
    // Zero or less freezes the tween; time cannot be made to run backwards this way.
    if (auto* c = live()) c->timeScale = scale > 0 ? scale : 0;
    return *this;
}
Tween& Tween::SetRelative(bool relative) {
    if (auto* c = live(); c && !c->started) c->relative = relative;
    return *this;
}
Tween& Tween::SetAdditive(bool additive) {
    if (auto* c = live(); c && !c->started) c->additive = additive;
    return *this;
}
Tween& Tween::SetCallback(std::function<void()> detail::TweenCore::*slot, std::function<void()> fn) {
    // A slot holds one function, so setting it again replaces the earlier one.
    if (auto* c = live()) c->*slot = std::move(fn);
    return *this;
}
Tween& Tween::OnStart(std::function<void()> fn) { return SetCallback(&detail::TweenCore::onStart, std::move(fn)); }
Tween& Tween::OnUpdate(std::function<void()> fn) { return SetCallback(&detail::TweenCore::onUpdate, std::move(fn)); }
Tween& Tween::OnStepComplete(std::function<void()> fn) {
    return SetCallback(&detail::TweenCore::onStepComplete, std::move(fn));
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    return SetCallback(&detail::TweenCore::onComplete, std::move(fn));
}
Tween& Tween::OnKill(std::function<void()> fn) { return SetCallback(&detail::TweenCore::onKill, std::move(fn)); }

void Tween::Kill(bool complete) {
    auto keep = m_core;  // callbacks may drop the last other reference
    if (!live()) return;
    // Complete may already kill the tween through autoKill; the Kill after it then returns at
    // once, so onKill runs a single time.
    if (complete) keep->Complete();
    keep->Kill();
}
void Tween::Complete() {
    auto keep = m_core;
    if (live()) keep->Complete();
}
void Tween::Restart(bool includeDelay) {
    auto keep = m_core;
    if (live()) keep->Restart(includeDelay);
}
void Tween::Pause() {
    if (auto* c = live()) c->playing = false;
}
void Tween::Play() {
    if (auto* c = live()) c->playing = true;
}
bool Tween::IsActive() const { return live() != nullptr; }
bool Tween::IsPlaying() const {
    auto* c = live();
    // A tween still waiting out its delay counts as playing.
    return c && c->playing && !c->complete;
}
// Asks the core directly instead of live(), so a tween that finished and was then killed still
// reports true.
bool Tween::IsComplete() const { return m_core && m_core->complete; }
float Tween::Duration(bool includeLoops) const {
    if (!m_core) return 0;
    if (!includeLoops) return m_core->duration;
    // -1 stands for a tween that loops forever.
    return m_core->Infinite() ? -1.0f : static_cast<float>(m_core->FullDuration());
}
// --- Sequence handle -------------------------------------------------------

Sequence Sequence::Create() {
    auto core = std::make_shared<detail::SequenceCore>();
    // With a linear ease, Render takes the time straight from the clock.
    core->ease = Ease::Linear;
    detail::RegisterTween(core);
    return Sequence(std::move(core));
}

detail::SequenceCore* Sequence::seq() const { return static_cast<detail::SequenceCore*>(m_core.get()); }

bool Sequence::CanEdit() const { return m_core && !m_core->killed; }

Sequence& Sequence::Append(const Tween& t) {
    // The current duration is the end of the line, so the tween follows everything placed so far,
    // including gaps.
    if (CanEdit() && seq()->Accept(t.core())) seq()->Place(seq()->duration, t.core());
    return *this;
}
Sequence& Sequence::Join(const Tween& t) {
    if (CanEdit() && seq()->Accept(t.core())) seq()->Place(seq()->lastStart, t.core());
    return *this;
}
Sequence& Sequence::Insert(float atTime, const Tween& t) {
    if (CanEdit() && seq()->Accept(t.core())) seq()->Place(atTime > 0 ? atTime : 0, t.core());
    return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
    // A gap is just a later end: on a 1 s line, adding 0.5 makes the next Append start at 1.5.
    if (CanEdit() && !seq()->started && !seq()->touched && seconds > 0) seq()->duration += seconds;
    return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    return InsertCallback(CanEdit() ? seq()->duration : 0, std::move(fn));
}
Sequence& Sequence::InsertCallback(float atTime, std::function<void()> fn) {
    if (!CanEdit() || seq()->started || seq()->touched || !fn) return *this;
    const double at = atTime > 0 ? atTime : 0;
    // A callback beyond the end stretches the line, since positions are clamped to the duration
    // and would not reach it.
    if (at > seq()->duration) seq()->duration = static_cast<float>(at);
    seq()->items.push_back({at, nullptr, std::move(fn)});
    return *this;
}

}  // namespace engine
