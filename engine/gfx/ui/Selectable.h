// Base of the interactive widgets: the interactable flag (also switched off
// by enclosing canvas groups), the normal / highlighted / pressed / disabled
// states, and the colour tint transition on the target graphic.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/gfx/ui/CanvasGroup.h"
#include "engine/gfx/ui/EventHandlers.h"
#include "engine/gfx/ui/Graphic.h"

namespace engine::ui {

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.f;
    float fadeDuration = 0.1f;
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class Transition { None, ColorTint };
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    Ref<Graphic> targetGraphic;  // defaults to the graphic on the same object

    bool interactable() const { return m_interactable; }
    void SetInteractable(bool on);
    // Own flag and every enclosing canvas group.
    bool IsInteractable() const;
    bool IsPressed() const;
    bool IsHighlighted() const;
    SelectionState currentSelectionState() const;

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

protected:
    // Only the primary button acts, and only on a live, interactable widget.
    bool AcceptsPrimaryPointer(const PointerEventData& e) const {
        return e.button == 0 && isActiveAndEnabled() && IsInteractable();
    }
    virtual void DoStateTransition(SelectionState state, bool instant);
    void EvaluateAndTransition(bool instant);

private:
    bool m_interactable = true;
    mutable CanvasGroupChain m_groups;
    bool m_pointerDown = false;
    bool m_pointerInside = false;
    SelectionState m_lastState = SelectionState::Normal;
    bool m_hasState = false;
};

}  // namespace engine::ui
