// The ads' screen and strip building blocks.
#include "ads/AdWidgets.h"

#include "engine/gfx/Screen.h"
#include "engine/gfx/ui/Canvas.h"
#include "engine/gfx/ui/CanvasScaler.h"
#include "engine/gfx/ui/RectTransform.h"

using namespace engine;
using namespace engine::ui;

namespace AdsManagement::widgets {

// Creates the root objects that simulated ads are drawn on, and the look of their buttons. Both
// canvas builders make a parentless UI object, give it a sorting order and attach a scaler; they
// differ in whether the layout follows the window size or the pixel density.
GameObject* FullScreenCanvas(const std::string& name, int sortingOrder) {
    GameObject* go = CreateUIObject(name, nullptr);
    auto* canvas = go->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    // Width on portrait phones, height on wider windows: never cut.
    scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
    return go;
}

GameObject* PointCanvas(const std::string& name, int sortingOrder) {
    GameObject* go = CreateUIObject(name, nullptr);
    auto* canvas = go->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    // A density of 0 or less counts as unknown and falls back to 160, giving a scale of 1. At 320
    // dpi the scale is 2; at 120 dpi the 0.75 is raised to 1, so strips never shrink below one
    // pixel per point.
    const float dpi = Screen::dpi() > 0 ? Screen::dpi() : 160.f;
    scaler->scaleFactor = std::max(1.f, dpi / 160.f);
    return go;
}

kit::ButtonStyle PillStyle(Color tint) {
    return kit::ButtonStyle()
        .Art("art/ads/pill.svg", 24)
        .Tinted(tint)
        .Caption(
            kit::TextStyle().Sized(44).Colored(Color::White()).Aligned(TextAnchor::MiddleCenter).Bold().ShrinkTo(10))
        .Inset(12, 12, 0, 6);
}

}  // namespace AdsManagement::widgets
