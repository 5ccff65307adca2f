// Scroll bar value, handle placement and dragging.
#include "engine/gfx/ui/Scrollbar.h"

#include <cmath>

#include "engine/gfx/ui/HandleTrack.h"

namespace engine::ui {

using track::At;

// Keeps a value in 0..1 and a handle length as a fraction of the track, and shows both through the
// handle's anchors. Pointer input becomes a value in UpdateDrag and goes through Set, which snaps,
// stores, redraws and then notifies, so listeners already see the new state.
int Scrollbar::axis() const { return track::AxisOf(direction); }
bool Scrollbar::reverse() const { return track::Reversed(direction); }

void Scrollbar::SetValue(float v) { Set(v, true); }
void Scrollbar::SetValueWithoutNotify(float v) { Set(v, false); }

void Scrollbar::Set(float v, bool notify) {
    if (std::isnan(v)) v = 0;
    v = Clamp01(v);
    // With 5 steps the stops are 0, 0.25, 0.5, 0.75 and 1, so 0.3 becomes 0.25.
    if (numberOfSteps > 1) v = std::round(v * float(numberOfSteps - 1)) / float(numberOfSteps - 1);
    bool changed = v != m_value;
    m_value = v;
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(v);
}

void Scrollbar::SetSize(float s) {
    m_size = std::isnan(s) ? 0.f : Clamp01(s);
    UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
    RectTransform* h = handleRect.get();
    if (!h) return;
    int a = axis();
    // The handle travels only over the track it does not cover. Value 0.25 with size 0.2 gives
    // anchors 0.2..0.4, or 0.6..0.8 when reversed.
    float movement = Clamp01(m_value) * (1.f - m_size);
    Vec2 lo{0, 0}, hi{1, 1};
    if (reverse()) {
        At(lo, a) = 1.f - movement - m_size;
        At(hi, a) = 1.f - movement;
    } else {
        At(lo, a) = movement;
        At(hi, a) = movement + m_size;
    }
    h->anchorMin = lo;
    h->anchorMax = hi;
}

void Scrollbar::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Scrollbar::OnPointerDown(PointerEventData& e) {
    if (!AcceptsPrimaryPointer(e)) return;
    Selectable::OnPointerDown(e);
    const std::optional<Vec2> grab = track::GrabOffset(handleRect.get(), e.position);
    // Must be set before UpdateDrag, which subtracts it.
    m_offset = grab.value_or(Vec2{0, 0});
    if (!grab) UpdateDrag(e);  // a tap on the track jumps there
}

void Scrollbar::OnInitializePotentialDrag(PointerEventData&) {}
void Scrollbar::OnBeginDrag(PointerEventData&) {}

void Scrollbar::OnDrag(PointerEventData& e) {
    if (!AcceptsPrimaryPointer(e)) return;
    UpdateDrag(e);
}

void Scrollbar::UpdateDrag(const PointerEventData& e) {
    RectTransform* h = handleRect.get();
    RectTransform* area = h ? h->parentRect() : GetComponent<RectTransform>();
    if (!area) return;
    Vec2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(area, e.position, local)) return;
    Rect r = area->rect();
    int a = axis();
    float len = a == 0 ? r.w : r.h;
    float start = a == 0 ? r.x : r.y;
    float handleLen = len * m_size;
    float travel = len - handleLen;
    // A handle as long as the track has nowhere to go, and the division below needs a positive
    // travel.
    if (travel <= 0) return;
    // Finds the value that centres the handle on the pointer. On a track of 200 with size 0.2, the
    // handle is 40 and travel 160, so a point 100 along gives 0.5.
    float p = (At(local - m_offset, a) - start - handleLen * 0.5f) / travel;
    SetValue(reverse() ? 1.f - Clamp01(p) : Clamp01(p));
}

}  // namespace engine::ui
