// Scroll view movement: dragging, elastic ends, inertia, wheel, scroll bars.
#include "engine/gfx/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace engine::ui {

namespace {
// Moves content inside a viewport in response to drags, the wheel, scroll bars and normalized
// positions, and lets it settle each frame. UpdateBounds measures view and content in the view's
// space, and CalculateOffset turns those cached bounds into the correction that closes a gap at an
// end, so the bounds must be fresh before they are used. Drag and wheel handlers set the content
// position directly, while LateUpdate derives velocity during a drag, spends it after release,
// refreshes the bars and raises onValueChanged.
float& At(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float MinOf(const Rect& r, int a) { return a == 0 ? r.x : r.y; }
float MaxOf(const Rect& r, int a) { return a == 0 ? r.x + r.w : r.y + r.h; }
float SizeOf(const Rect& r, int a) { return a == 0 ? r.w : r.h; }

// Critically damped spring towards target (the classic game smoothing step).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // Keeps the division below finite when the smoothing time is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.f / smoothTime;
    float x = omega * dt;
    float exp = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // True when the step went past the target, for example from 0 towards 10 landing on 11, or
    // when it is already there. The output then snaps to the target and the velocity becomes zero.
    if ((target - current > 0.f) == (output > target)) {
        output = target;
        velocity = dt > 0 ? (output - target) / dt : 0.f;
    }
    return output;
}

// Resistance grows the further content is pulled past its end.
float RubberDelta(float overStretching, float viewSize) {
    // An empty view would divide by zero below. Otherwise the result approaches viewSize without
    // reaching it: 100 past the end of a 200 view gives about 43.
    if (viewSize <= 0) return 0;
    return (1.f - 1.f / ((std::fabs(overStretching) * 0.55f / viewSize) + 1.f)) * viewSize *
           (overStretching < 0 ? -1.f : 1.f);
}

constexpr float kWheelUnits = 40.f;  // canvas units per wheel notch
}  // namespace

RectTransform* ScrollRect::viewRect() {
    if (RectTransform* v = viewport.get()) return v;
    return GetComponent<RectTransform>();
}

void ScrollRect::UpdateBounds() {
    RectTransform* view = viewRect();
    RectTransform* c = content.get();
    // The previous bounds stay in place when either rectangle is missing.
    if (!view || !c) return;
    m_viewBounds = view->rect();
    // This also syncs the content and its ancestors, so a position assigned just before is already
    // counted.
    auto corners = c->GetWorldCorners();
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (Vec2 w : corners) {
        Vec2 p = view->transform().InverseTransformPoint(w);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // Content smaller than the view behaves as if it filled it, anchored by its pivot.
    for (int a = 0; a < 2; ++a) {
        float excess = SizeOf(m_viewBounds, a) - (At(hi, a) - At(lo, a));
        if (excess > 0) {
            // With a view 300 high, content 200 high and pivot.y 1, the low end drops by 100 and
            // the high end stays, so short content rests at the top.
            At(lo, a) -= excess * At(c->pivot, a);
            At(hi, a) += excess * (1.f - At(c->pivot, a));
        }
    }
    m_contentBounds = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
    Vec2 offset{0, 0};
    if (movementType == MovementType::Unrestricted) return offset;
    for (int a = 0; a < 2; ++a) {
        if (!(a == 0 ? horizontal : vertical)) continue;
        float mn = MinOf(m_contentBounds, a) + At(delta, a);
        float mx = MaxOf(m_contentBounds, a) + At(delta, a);
        float maxOffset = MaxOf(m_viewBounds, a) - mx;
        float minOffset = MinOf(m_viewBounds, a) - mn;
        // For a view of 0 to 100, content at 20 to 320 gives -20 and content at -250 to 50 gives
        // 50. The small tolerance keeps rounding errors from counting as a gap.
        if (minOffset < -0.001f)
            At(offset, a) = minOffset;
        else if (maxOffset > 0.001f)
            At(offset, a) = maxOffset;
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vec2 p) {
    RectTransform* c = content.get();
    if (!c) return;
    // A locked axis keeps its current position, whatever the caller computed.
    if (!horizontal) p.x = c->anchoredPosition.x;
    if (!vertical) p.y = c->anchoredPosition.y;
    if (p == c->anchoredPosition) return;
    c->anchoredPosition = p;
    UpdateBounds();
}

float ScrollRect::GetNormalized(int a) {
    UpdateBounds();
    float hidden = SizeOf(m_contentBounds, a) - SizeOf(m_viewBounds, a);
    // With nothing hidden the division below is meaningless, so the answer is one end or the
    // other.
    if (hidden <= 0.001f) return MinOf(m_viewBounds, a) > MinOf(m_contentBounds, a) + 0.001f ? 1.f : 0.f;
    // For a view of 0 to 100 and content at -50 to 250, 200 is hidden and the result is 50 / 200 =
    // 0.25.
    return (MinOf(m_viewBounds, a) - MinOf(m_contentBounds, a)) / hidden;
}

void ScrollRect::SetNormalized(int a, float v) {
    RectTransform* c = content.get();
    // A NaN would otherwise stick in anchoredPosition and spoil later bounds.
    if (!c || std::isnan(v)) return;
    UpdateBounds();
    float hidden = SizeOf(m_contentBounds, a) - SizeOf(m_viewBounds, a);
    // v is not clamped, so values outside 0..1 place the content past its end. The horizontal and
    // vertical flags are not consulted either.
    float targetMin = MinOf(m_viewBounds, a) - v * hidden;
    float offset = targetMin - MinOf(m_contentBounds, a);
    if (std::fabs(offset) <= 0.001f) return;
    Vec2 p = c->anchoredPosition;
    At(p, a) += offset;
    c->anchoredPosition = p;
    // A leftover glide would carry the content away from the requested position.
    At(m_velocity, a) = 0;
    UpdateBounds();
}

Vec2 ScrollRect::normalizedPosition() { return {GetNormalized(0), GetNormalized(1)}; }
void ScrollRect::SetNormalizedPosition(Vec2 p) {
    SetNormalized(0, p.x);
    SetNormalized(1, p.y);
}
float ScrollRect::horizontalNormalizedPosition() { return GetNormalized(0); }
void ScrollRect::SetHorizontalNormalizedPosition(float v) { SetNormalized(0, v); }
float ScrollRect::verticalNormalizedPosition() { return GetNormalized(1); }
void ScrollRect::SetVerticalNormalizedPosition(float v) { SetNormalized(1, v); }

void ScrollRect::SetHorizontalScrollbar(Scrollbar* s) {
    m_hbar = s;
    m_hbarSub = s ? s->onValueChanged.Subscribe([this](float v) {
        // Ignores changes raised while UpdateScrollbars is writing to the bar, which would
        // otherwise feed back into the content.
        if (!m_updatingBars) SetNormalized(0, v);
    })
                  : Subscription{};
    UpdateScrollbars();
}

void ScrollRect::SetVerticalScrollbar(Scrollbar* s) {
    m_vbar = s;
    m_vbarSub = s ? s->onValueChanged.Subscribe([this](float v) {
        if (!m_updatingBars) SetNormalized(1, v);
    })
                  : Subscription{};
    UpdateScrollbars();
}

void ScrollRect::UpdateScrollbars() {
    if (!content) return;
    UpdateBounds();
    m_updatingBars = true;
    Vec2 offset = CalculateOffset({0, 0});
    for (int a = 0; a < 2; ++a) {
        Scrollbar* bar = a == 0 ? m_hbar.get() : m_vbar.get();
        if (!bar) continue;
        float cs = SizeOf(m_contentBounds, a);
        // Pulling past an end shortens the handle: view 100, content 400 and a pull of 20 give 0.2
        // instead of 0.25.
        bar->SetSize(cs > 0 ? Clamp01((SizeOf(m_viewBounds, a) - std::fabs(At(offset, a))) / cs) : 1.f);
        bar->SetValueWithoutNotify(GetNormalized(a));
    }
    m_updatingBars = false;
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    if (e.button != 0) return;
    // Pressing stops a glide at once, even if no drag follows.
    m_velocity = {0, 0};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != 0 || !isActiveAndEnabled() || !content) return;
    UpdateBounds();
    // From where the finger went down, so the content stays under it even
    // though the drag only starts after the threshold.
    Vec2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.pressPosition, local)) return;
    m_pointerStart = local;
    // OnDrag works from these two start points rather than adding up steps, so errors do not build
    // up and the content follows the pointer.
    m_contentStart = content->anchoredPosition;
    m_dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!m_dragging || e.button != 0 || !isActiveAndEnabled() || !content) return;
    Vec2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(viewRect(), e.position, local)) return;
    UpdateBounds();
    Vec2 position = m_contentStart + (local - m_pointerStart);
    // The bounds describe the current position, so the correction is asked for the move from there
    // to the wanted position. Adding it puts the content exactly at its end.
    Vec2 offset = CalculateOffset(position - content->anchoredPosition);
    position += offset;
    if (movementType == MovementType::Elastic) {
        // Gives back part of the pull: 100 past the end of a 200 view has offset -100, and
        // subtracting about -43 leaves the content 43 past its end.
        if (offset.x != 0) position.x -= RubberDelta(offset.x, m_viewBounds.w);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, m_viewBounds.h);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button != 0) return;
    // The velocity is kept, so LateUpdate can carry on with the flick.
    m_dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content) return;
    UpdateBounds();
    Vec2 d = e.scrollDelta;
    // A plain wheel scrolls a list that only moves sideways.
    if (vertical && !horizontal) {
        // The stronger direction wins: a delta of (3, 1) scrolls a vertical list by 3.
        if (std::fabs(d.x) > std::fabs(d.y)) d.y = d.x;
        d.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::fabs(d.y) > std::fabs(d.x)) d.x = d.y;
        d.y = 0;
    }
    // Wheel up shows what lies above: the content moves down.
    Vec2 position = content->anchoredPosition + Vec2{d.x, -d.y} * (scrollSensitivity * kWheelUnits);
    // Elastic content may be pushed past its end here; LateUpdate springs it back.
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - content->anchoredPosition);
    SetContentAnchoredPosition(position);
    m_velocity = {0, 0};
}

void ScrollRect::OnEnable() {
    // Makes the first LateUpdate after enabling record a position only, without measuring velocity
    // or raising the event.
    m_hasPrev = false;
    UpdateScrollbars();
}

void ScrollRect::OnDisable() {
    m_dragging = false;
    m_velocity = {0, 0};
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    if (!c) return;
    UpdateBounds();
    float dt = Time::unscaledDeltaTime();
    Vec2 offset = CalculateOffset({0, 0});
    if (!m_dragging && dt > 0 && (offset != Vec2{0, 0} || m_velocity != Vec2{0, 0})) {
        Vec2 position = c->anchoredPosition;
        for (int a = 0; a < 2; ++a) {
            if (movementType == MovementType::Elastic && At(offset, a) != 0) {
                float speed = At(m_velocity, a);
                // The target is the position with the gap closed. speed is updated by reference,
                // so the spring, or a flick running into the end, continues smoothly across
                // frames.
                At(position, a) = SmoothDamp(At(position, a), At(position, a) + At(offset, a), speed, elasticity, dt);
                // Cuts off the slow tail below one unit per second.
                if (std::fabs(speed) < 1) speed = 0;
                At(m_velocity, a) = speed;
            } else if (inertia) {
                // The rate is the share of speed left after one second, whatever the frame rate:
                // at 0.135, a speed of 100 falls to 13.5.
                float v = At(m_velocity, a) * std::pow(decelerationRate, dt);
                if (std::fabs(v) < 1) v = 0;
                At(m_velocity, a) = v;
                At(position, a) += v * dt;
            } else {
                At(m_velocity, a) = 0;
            }
        }
        if (movementType == MovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition);
        SetContentAnchoredPosition(position);
    }
    if (m_dragging && inertia && dt > 0 && m_hasPrev) {
        Vec2 v = (c->anchoredPosition - m_prevPosition) / dt;
        // Blends towards the latest speed, by 16% in a 0.016 s frame, so one jerky frame does not
        // decide the flick.
        m_velocity = Vec2::Lerp(m_velocity, v, dt * 10);
    }
    bool moved = !m_hasPrev || c->anchoredPosition != m_prevPosition;
    UpdateScrollbars();
    // Compares whole frames, so moves made by bars or by other code are reported too. A move made
    // by a handler is absorbed into m_prevPosition below and is not reported next frame.
    if (moved && m_hasPrev) onValueChanged.Invoke(normalizedPosition());
    m_prevPosition = c->anchoredPosition;
    m_hasPrev = true;
}

}  // namespace engine::ui
