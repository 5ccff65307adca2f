// The ads' screen and strip building blocks.
#include "ads/AdWidgets.h"

#include "engine/gfx/Screen.h"
#include "engine/gfx/ui/Canvas.h"
#include "engine/gfx/ui/CanvasScaler.h"
#include "engine/gfx/ui/RectTransform.h"

using namespace engine;
using namespace engine::ui;

namespace AdsManagement::widgets {

using Image = engine::ui::Image;

GameObject* FullScreenCanvas(const std::string& name, int sortingOrder) {
    GameObject* go = CreateUIObject(name, nullptr);
    auto* canvas = go->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    scaler->matchWidthOrHeight = 0.5f;
    return go;
}

GameObject* PointCanvas(const std::string& name, int sortingOrder) {
    GameObject* go = CreateUIObject(name, nullptr);
    auto* canvas = go->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    auto* scaler = go->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    const float dpi = Screen::dpi() > 0 ? Screen::dpi() : 160.f;
    scaler->scaleFactor = std::max(1.f, dpi / 160.f);
    return go;
}

Image* Picture(GameObject* parent, const std::string& name, const std::string& file, Color color, bool sliced) {
    GameObject* go = CreateUIObject(name, parent);
    auto* img = file.empty() ? go->AddComponent<Image>() : go->AddComponent<Image>(Sprite(file));
    img->color = color;
    if (sliced) {
        img->type = Image::Type::Sliced;
        img->border = {24, 24, 24, 24};
    }
    return img;
}

Text* Label(GameObject* parent, const std::string& name, const std::string& text, float size, Color color, bool bold) {
    GameObject* go = CreateUIObject(name, parent);
    auto* t = go->AddComponent<Text>(text, size);
    t->color = color;
    t->fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
    t->alignment = TextAnchor::MiddleCenter;
    t->raycastTarget = false;
    t->resizeTextForBestFit = true;
    return t;
}

Button* IconButton(GameObject* parent, const std::string& name, const std::string& icon, Color color) {
    Image* img = Picture(parent, name, icon, color);
    return img->gameObject()->AddComponent<Button>();
}

Button* PillButton(GameObject* parent, const std::string& name, const std::string& caption, Color color) {
    Image* img = Picture(parent, name, "art/ads/pill.svg", color, true);
    auto* b = img->gameObject()->AddComponent<Button>();
    Text* t = Label(img->gameObject(), "Caption", caption, 44, Color::White(), true);
    t->GetComponent<RectTransform>()->Stretch(12, 12, 0, 6);
    return b;
}

void PlaceAt(GameObject* go, Vec2 anchor, Vec2 position, Vec2 size) {
    go->GetComponent<RectTransform>()->Place(anchor, position, size);
}

}  // namespace AdsManagement::widgets
