// Tween shortcuts for interface widgets.
#include "engine/gfx/ui/UiTweens.h"

#include "engine/gfx/ui/CanvasGroup.h"
#include "engine/gfx/ui/Graphic.h"
#include "engine/gfx/ui/Image.h"
#include "engine/gfx/ui/RectTransform.h"

namespace engine::ui {

Tween UiTweens::Color(Graphic& g, engine::Color to, float duration) {
    Graphic* p = &g;
    return Tween::To<engine::Color>([p] { return p->color; }, [p](engine::Color c) { p->color = c; }, to, duration)
        .SetTarget(p);
}

Tween UiTweens::Fade(Graphic& g, float toAlpha, float duration) {
    Graphic* p = &g;
    return Tween::To<float>([p] { return p->color.a; }, [p](float a) { p->color.a = a; }, toAlpha, duration)
        .SetTarget(p);
}

Tween UiTweens::Fill(Image& image, float toAmount, float duration) {
    Image* p = &image;
    return Tween::To<float>([p] { return p->fillAmount; }, [p](float a) { p->fillAmount = Clamp01(a); }, toAmount,
                            duration)
        .SetTarget(p);
}

Tween UiTweens::Fade(CanvasGroup& group, float toAlpha, float duration) {
    CanvasGroup* p = &group;
    return Tween::To<float>([p] { return p->alpha; }, [p](float a) { p->alpha = a; }, toAlpha, duration)
        .SetTarget(p);
}

Tween UiTweens::AnchorPos(RectTransform& r, Vec2 to, float duration) {
    RectTransform* p = &r;
    return Tween::To<Vec2>([p] { return p->anchoredPosition; }, [p](Vec2 v) { p->anchoredPosition = v; }, to,
                           duration)
        .SetTarget(p);
}

Tween UiTweens::AnchorPosX(RectTransform& r, float to, float duration) {
    RectTransform* p = &r;
    return Tween::To<float>([p] { return p->anchoredPosition.x; }, [p](float v) { p->anchoredPosition.x = v; }, to,
                            duration)
        .SetTarget(p);
}

Tween UiTweens::AnchorPosY(RectTransform& r, float to, float duration) {
    RectTransform* p = &r;
    return Tween::To<float>([p] { return p->anchoredPosition.y; }, [p](float v) { p->anchoredPosition.y = v; }, to,
                            duration)
        .SetTarget(p);
}

Tween UiTweens::SizeDelta(RectTransform& r, Vec2 to, float duration) {
    RectTransform* p = &r;
    return Tween::To<Vec2>([p] { return p->sizeDelta; }, [p](Vec2 v) { p->sizeDelta = v; }, to, duration)
        .SetTarget(p);
}

Tween UiTweens::PunchAnchorPos(RectTransform& r, Vec2 punch, float duration, int vibrato, float elasticity) {
    RectTransform* p = &r;
    return Tween::Punch<Vec2>([p] { return p->anchoredPosition; }, [p](Vec2 v) { p->anchoredPosition = v; }, punch,
                              duration, vibrato, elasticity)
        .SetTarget(p);
}

}  // namespace engine::ui
