// A scroll view: the content rectangle moves inside the viewport when
// dragged or scrolled with the wheel, springs back at the ends (elastic),
// keeps gliding after a flick (inertia), and drives its scroll bars. Normalized
// positions are 0 at the left/bottom end and 1 at the right/top end.
#pragma once

#include "engine/core/Events.h"
#include "engine/gfx/ui/EventHandlers.h"
#include "engine/gfx/ui/RectTransform.h"
#include "engine/gfx/ui/Scrollbar.h"

namespace engine::ui {

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // own rectangle when unset
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1.f;
    Event<Vec2> onValueChanged;

    Vec2 normalizedPosition();
    void SetNormalizedPosition(Vec2 p);
    float horizontalNormalizedPosition();
    void SetHorizontalNormalizedPosition(float v);
    float verticalNormalizedPosition();
    void SetVerticalNormalizedPosition(float v);
    Vec2 velocity() const { return m_velocity; }
    void SetVelocity(Vec2 v) { m_velocity = v; }
    void StopMovement() { m_velocity = {0, 0}; }
    bool dragging() const { return m_dragging; }

    Scrollbar* horizontalScrollbar() const { return m_hbar.get(); }
    Scrollbar* verticalScrollbar() const { return m_vbar.get(); }
    void SetHorizontalScrollbar(Scrollbar* s);
    void SetVerticalScrollbar(Scrollbar* s);

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    RectTransform* viewRect();
    void UpdateBounds();
    Vec2 CalculateOffset(Vec2 delta) const;
    void SetContentAnchoredPosition(Vec2 p);
    void SetNormalized(int axis, float v);
    float GetNormalized(int axis);
    void UpdateScrollbars();

    Rect m_viewBounds{}, m_contentBounds{};
    Vec2 m_velocity{0, 0};
    Vec2 m_pointerStart{0, 0};
    Vec2 m_contentStart{0, 0};
    Vec2 m_prevPosition{0, 0};
    bool m_dragging = false;
    bool m_hasPrev = false;
    Ref<Scrollbar> m_hbar, m_vbar;
    Subscription m_hbarSub, m_vbarSub;
    bool m_updatingBars = false;
};

}  // namespace engine::ui
