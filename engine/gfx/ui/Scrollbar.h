// A bar with a handle whose position is a value 0..1 and whose length is the
// visible fraction of a scroll view; draggable, tap on the track jumps there.
#pragma once

#include "engine/core/Events.h"
#include "engine/gfx/ui/RectTransform.h"
#include "engine/gfx/ui/Selectable.h"

namespace engine::ui {

class Scrollbar : public Selectable,
                  public IBeginDragHandler,
                  public IDragHandler,
                  public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    int numberOfSteps = 0;  // 0: continuous
    Event<float> onValueChanged;

    float value() const { return m_value; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float size() const { return m_size; }
    void SetSize(float s);

    void OnPointerDown(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnInitializePotentialDrag(PointerEventData& e) override;

    void OnEnable() override;
    void UpdateVisuals();

private:
    void Set(float v, bool notify);
    void UpdateDrag(const PointerEventData& e);
    int axis() const;
    bool reverse() const;
    float m_value = 0.f;
    float m_size = 0.2f;
    Vec2 m_offset{0, 0};
};

}  // namespace engine::ui
