// Tween shortcuts for interface widgets.
#include "engine/gfx/ui/UiTweens.h"

#include "engine/gfx/ui/CanvasGroup.h"
#include "engine/gfx/ui/Graphic.h"
#include "engine/gfx/ui/Image.h"
#include "engine/gfx/ui/RectTransform.h"

namespace engine::ui {

// Each shortcut builds a float tween from a getter and a setter that capture a raw pointer to the
// widget, and passes that same pointer to SetTarget. The captured pointer does not keep the widget
// alive, so the target link is what ties the tween to it.
Tween UiTweens::Fade(Graphic& g, float toAlpha, float duration) {
    Graphic* p = &g;
    return Tween::To<float>([p] { return p->color.a; }, [p](float a) { p->color.a = a; }, toAlpha, duration)
        .SetTarget(p);
}

// Clamps every written value, so an end value of 1.5 stores at most 1; the other shortcuts store
// what the tween gives them.
Tween UiTweens::Fill(Image& image, float toAmount, float duration) {
    Image* p = &image;
    return Tween::To<float>([p] { return p->fillAmount; }, [p](float a) { p->fillAmount = Clamp01(a); }, toAmount,
                            duration)
        .SetTarget(p);
}

Tween UiTweens::Fade(CanvasGroup& group, float toAlpha, float duration) {
    CanvasGroup* p = &group;
    return Tween::To<float>([p] { return p->alpha; }, [p](float a) { p->alpha = a; }, toAlpha, duration).SetTarget(p);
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

}  // namespace engine::ui
