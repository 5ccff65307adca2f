// Slider value, visuals and dragging.
#include "engine/gfx/ui/Slider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/gfx/ui/HandleTrack.h"

namespace engine::ui {

using track::At;

// Holds a value between two limits and draws it by setting the anchors of a fill and a handle,
// either of which may be absent. Dragging yields a fraction of the track, which is mapped to the
// range and goes through Set; that stores and redraws before notifying.
int Slider::axis() const { return track::AxisOf(direction); }
bool Slider::reverse() const { return track::Reversed(direction); }

float Slider::ClampValue(float v) const {
    // The limits may be given in either order; NaN falls to the lower one.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    v = Clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

float Slider::value() const { return ClampValue(m_value); }
void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0.f;
    // Also works for a reversed range: from 10 to 0, a value of 7.5 gives 0.25.
    return Clamp01((value() - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float v) { SetValue(LerpUnclamped(minValue, maxValue, Clamp01(v))); }

void Slider::Set(float v, bool notify) {
    float nv = ClampValue(v);
    // The second test catches limits changed since the last store. With 8 stored and maxValue
    // lowered to 5, setting 5 equals value() but still notifies.
    bool changed = nv != value() || nv != m_value;
    m_value = nv;
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(nv);
}

void Slider::UpdateVisuals() {
    int a = axis();
    float n = normalizedValue();
    if (RectTransform* fill = fillRect.get()) {
        Vec2 lo{0, 0}, hi{1, 1};
        if (reverse())
            At(lo, a) = 1.f - n;
        else
            At(hi, a) = n;
        fill->anchorMin = lo;
        fill->anchorMax = hi;
    }
    if (RectTransform* handle = handleRect.get()) {
        Vec2 lo{0, 0}, hi{1, 1};
        float p = reverse() ? 1.f - n : n;
        At(lo, a) = p;
        // Equal anchors make the handle a point on the track, so its length along the axis comes
        // from sizeDelta. At 0.25 the fill spans 0..0.25, or 0.75..1 when reversed.
        At(hi, a) = p;
        handle->anchorMin = lo;
        handle->anchorMax = hi;
    }
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    m_value = ClampValue(m_value);
    UpdateVisuals();
}

// The limits, direction and rectangles are public fields that can change without a setter, so the
// anchors are rewritten each frame.
void Slider::LateUpdate() { UpdateVisuals(); }

void Slider::OnPointerDown(PointerEventData& e) {
    if (!AcceptsPrimaryPointer(e)) return;
    Selectable::OnPointerDown(e);
    const std::optional<Vec2> grab = track::GrabOffset(handleRect.get(), e.position);
    m_offset = grab.value_or(Vec2{0, 0});
    if (!grab) UpdateDrag(e);
}

void Slider::OnInitializePotentialDrag(PointerEventData&) {}

void Slider::OnDrag(PointerEventData& e) {
    if (!AcceptsPrimaryPointer(e)) return;
    UpdateDrag(e);
}

void Slider::UpdateDrag(const PointerEventData& e) {
    RectTransform* area = nullptr;
    // The track is the handle's parent, else the fill's parent, else the slider's own rectangle.
    if (RectTransform* h = handleRect.get()) area = h->parentRect();
    if (!area)
        if (RectTransform* f = fillRect.get()) area = f->parentRect();
    if (!area) area = GetComponent<RectTransform>();
    if (!area) return;
    Vec2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(area, e.position, local)) return;
    Rect r = area->rect();
    int a = axis();
    float len = a == 0 ? r.w : r.h;
    if (len <= 0) return;
    float start = a == 0 ? r.x : r.y;
    // On a track of 200, a point 50 from its start gives 0.25. Unlike the scroll bar, no handle
    // length is taken off.
    float n = Clamp01((At(local - m_offset, a) - start) / len);
    SetNormalizedValue(reverse() ? 1.f - n : n);
}

}  // namespace engine::ui
