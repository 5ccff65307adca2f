// The cross-promotion screens' shared pieces.
#include "scenes/builders/CrossPromoParts.h"

#include "engine/gfx/ui/Button.h"
#include "engine/gfx/ui/Canvas.h"
#include "engine/gfx/ui/CanvasScaler.h"
#include "engine/gfx/ui/Image.h"
#include "engine/gfx/ui/RawImage.h"
#include "engine/gfx/ui/RectTransform.h"
#include "engine/media/VideoPlayer.h"

namespace scenes::cpparts {

using engine::Color;
using engine::GameObject;
using engine::ui::CreateUIObject;
using engine::ui::RectTransform;

GameObject* ScreenCanvas(const std::string& name, int order) {
    // With no parent the canvas is a root object, so hiding or removing a game panel does not
    // affect it.
    GameObject* go = CreateUIObject(name, nullptr);
    auto* canvas = go->AddComponent<engine::ui::Canvas>();
    canvas->renderMode = engine::ui::RenderMode::ScreenSpaceOverlay;
    canvas->sortingOrder = order;
    auto* scaler = go->AddComponent<engine::ui::CanvasScaler>();
    scaler->referenceResolution = {1080, 1920};
    scaler->screenMatchMode = engine::ui::CanvasScaler::ScreenMatchMode::Expand;
    return go;
}

engine::ui::Button* RoundButton(GameObject* parent, const std::string& name, const char* icon, engine::Vec2 anchor,
                                engine::Vec2 position, float size) {
    GameObject* go = CreateUIObject(name, parent);
    // One number serves as both width and height, and the icon keeps its own proportions inside
    // that square.
    RectTransform::Of(go)->Place(anchor, position, {size, size});
    auto* img = go->AddComponent<engine::ui::Image>(engine::Sprite(icon));
    img->preserveAspect = true;
    return go->AddComponent<engine::ui::Button>();
}

// The raw image and the player both go on `go`, so a caller may use the returned player or fetch
// it later with GetComponent, as the interstitial screen does.
engine::VideoPlayer* VideoSurface(GameObject* go) {
    auto* raw = go->AddComponent<engine::ui::RawImage>();
    raw->color = Color{0.08f, 0.1f, 0.14f, 1};
    auto* player = go->AddComponent<engine::VideoPlayer>();
    player->isLooping = true;
    player->useGameTime = true;
    // The link between player and picture is made here by hand; without it the player would have
    // no raw image to draw on.
    player->targetRawImage = raw;
    return player;
}

}  // namespace scenes::cpparts
