// Base of everything an interface draws (images, texts): a colour, whether it
// catches taps, and the transition tint buttons cross-fade on it. The drawn
// colour is color × tint × the enclosing group alphas.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/gfx/ui/Canvas.h"

namespace engine::ui {

class RectTransform;

class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    const Color& GetColor() const { return color; }
    void SetColor(Color c) { color = c; }
    float alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }

    RectTransform* rectTransform() const;
    Canvas* canvas() const;

    // Transition tint (selectable colour states, toggle check fades), eased
    // over `duration` seconds of real or game time.
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    Color tint() const { return m_tint; }

    // Final colour for drawing with the group alpha of the context.
    Color DrawColor(float groupAlpha) const;

    // Draws in the element's rectangle. Called by the canvas for enabled
    // graphics of active objects.
    virtual void DrawUi(const UiDrawContext& ctx) = 0;
    // Whether a point already inside the rectangle hits (images may refuse
    // fully transparent areas later; default: yes).
    virtual bool IsRaycastLocationValid(Vec2 localPoint) const {
        (void)localPoint;
        return true;
    }

    // The rectangle in render pixels: centre, size (before rotation),
    // rotation in degrees and mirror flags from negative scales.
    struct RenderBox {
        Rect rect;
        float rotation = 0;
        bool flipX = false, flipY = false;
    };
    RenderBox ComputeRenderBox(const UiDrawContext& ctx, const Rect& localRect) const;

    // Moves the transition tint on by this frame's time (once per frame;
    // the canvas calls it before drawing).
    void AdvanceTint();

private:
    uint64_t m_tintFrame = 0;
    Color m_tint{1, 1, 1, 1};
    Color m_tintFrom{1, 1, 1, 1}, m_tintTo{1, 1, 1, 1};
    float m_tintDuration = 0, m_tintElapsed = 0;
    bool m_tintUnscaled = true;
    bool m_tintRunning = false;
};

}  // namespace engine::ui
