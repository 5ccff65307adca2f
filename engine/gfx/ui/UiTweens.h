// Tween shortcuts for interface widgets, on top of the generic tweens: the
// widget is the tween's target, so a tween stops by itself when its widget is
// destroyed.
#pragma once

#include "engine/core/Math.h"
#include "engine/fx/Tween.h"

namespace engine::ui {

class Graphic;
class Image;
class Text;
class CanvasGroup;
class RectTransform;

class UiTweens {
public:
    static Tween Fade(Graphic& g, float toAlpha, float duration);
    static Tween Fill(Image& image, float toAmount, float duration);
    static Tween Fade(CanvasGroup& group, float toAlpha, float duration);
    static Tween AnchorPosX(RectTransform& r, float to, float duration);
    static Tween AnchorPosY(RectTransform& r, float to, float duration);
};

}  // namespace engine::ui
