// A value between minValue and maxValue shown by a fill rectangle and a
// handle; the player can drag or tap anywhere on it while interactable.
#pragma once

#include "engine/core/Events.h"
#include "engine/gfx/ui/RectTransform.h"
#include "engine/gfx/ui/Selectable.h"

namespace engine::ui {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    float minValue = 0.f;
    float maxValue = 1.f;
    bool wholeNumbers = false;
    Event<float> onValueChanged;

    float value() const;
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float v);

    void OnPointerDown(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;

    void OnEnable() override;
    void LateUpdate() override;
    // Moves the fill and handle to the current value.
    void UpdateVisuals();

private:
    float ClampValue(float v) const;
    void Set(float v, bool notify);
    void UpdateDrag(const PointerEventData& e);
    int axis() const;
    bool reverse() const;
    float m_value = 0.f;
    Vec2 m_offset{0, 0};
};

}  // namespace engine::ui
