// The kit's creative tiles.
#include "scenes/builders/CPCreativeHost.h"

#include "crosspromo/CPDisplay.h"
#include "engine/gfx/input/Input.h"
#include "engine/gfx/ui/Button.h"
#include "engine/gfx/ui/Image.h"
#include "engine/gfx/ui/RectTransform.h"
#include "engine/gfx/ui/Text.h"
#include "scenes/MainSceneUIParts.h"
#include "scenes/builders/CrossPromoParts.h"
#include "sdk/CPKitGame.h"

namespace scenes {

namespace {

using engine::Color;
using engine::GameObject;
using engine::ui::CreateUIObject;
using engine::ui::RectTransform;
using engine::ui::TextAnchor;
using namespace uiparts;
using namespace cpparts;
using SDKBundle::CPKitGame;

// A tile popup: veil, card and close button; returns the card.
GameObject* TileFrame(const std::string& name, engine::Vec2 size, GameObject*& root, engine::ui::Button*& close) {
    // The root goes back through the reference parameter because it is what a caller must keep and
    // later destroy: the veil sits on it and the card is its child, so one destroy takes down the
    // whole tile.
    root = ScreenCanvas(name, kTileSortingOrder);
    auto* veil = root->AddComponent<engine::ui::Image>();
    veil->color = Color{0.05f, 0.08f, 0.14f, 0.72f};
    GameObject* card = CreateUIObject("Card", root);
    RectTransform::Of(card)->Place({0.5f, 0.5f}, {0, 0}, size);
    // The card takes raycasts itself, so a touch between its widgets stops at the card and does
    // not fall through to what lies behind.
    kit::Sliced(card, "art/ui/panel.svg", 40, kColors.sheet)->raycastTarget = true;
    close = RoundButton(card, SDKBundle::CPDemo::kTileCloseButton, "art/crosspromo/close.svg", {1, 1}, {24, 24}, 96);
    return card;
}

}  // namespace

// Without a kit instance nothing is subscribed, and as this runs once, the host then shows a tile
// only when ShowSquare or ShowNative is called directly.
void CPCreativeHost::Start() {
    CPKitGame* game = CPKitGame::Instance();
    if (!game) return;
    // The handlers hold a Ref and test it before use, so an event raised after this host is
    // destroyed does nothing.
    engine::Ref<CPCreativeHost> self(this);
    m_subs += game->squareReceived.Subscribe([self](std::shared_ptr<SDKBundle::CPDisplaySquare> info) {
        if (self) self->ShowSquare(info);
    });
    m_subs += game->nativeReceived.Subscribe([self](std::shared_ptr<SDKBundle::CPDisplayNative> info) {
        if (self) self->ShowNative(info);
    });
}

void CPCreativeHost::Update() {
    if (m_tile && engine::Input::GetBackKeyDown()) CloseTile();
}

// Does nothing harmful when no tile is up. The reference is cleared right away, so Update and the
// next show see no tile from here on.
void CPCreativeHost::CloseTile() {
    if (GameObject* tile = m_tile.get()) engine::Destroy(tile);
    m_tile.reset();
}

// Closes the current tile first, since m_tile holds a single root shared by both kinds: a square
// creative replaces a native one and the other way round.
GameObject* CPCreativeHost::ShowSquare(const std::shared_ptr<SDKBundle::CPDisplaySquare>& info) {
    CloseTile();
    GameObject* root = nullptr;
    engine::ui::Button* close = nullptr;
    GameObject* card = TileFrame("CPSquareTile", {680, 860}, root, close);
    auto* square = card->AddComponent<SDKBundle::SquareController>();

    engine::ui::Text* title =
        kit::Label(card, "Title", "", Style().Sized(46).Colored(kColors.ink).Aligned(TextAnchor::MiddleCenter).Bold());
    RectTransform::Of(title->gameObject())->Place({0.5f, 1}, {0, -40}, {560, 70});
    // The title box has a fixed size, so long words shrink from 46 towards 24 to fit it.
    title->resizeTextForBestFit = true;
    title->resizeTextMinSize = 24;
    square->title = title;

    GameObject* zone = CreateUIObject("VideoZone", card);
    RectTransform::Of(zone)->Place({0.5f, 0.5f}, {0, 40}, {560, 400});
    auto* zoneImg = zone->AddComponent<engine::ui::Image>();
    zoneImg->raycastTarget = false;
    square->videoZone = zoneImg;
    GameObject* video = CreateUIObject("Video", zone);
    // The inset of 10 on each side leaves a 540 by 380 video in the 560 by 400 zone, with the
    // zone's image showing as a frame.
    RectTransform::Of(video)->Stretch(10, 10, 10, 10);
    square->videoPlayer = VideoSurface(video);

    GameObject* badge = CreateUIObject("Notif", card);
    RectTransform::Of(badge)->Place({0, 1}, {-20, 20}, {110, 110});
    kit::Picture(badge, "art/crosspromo/badge_new.svg");
    square->notif = badge;

    engine::ui::Text* appName = kit::Label(
        card, "AppName", "", Style().Sized(38).Colored(kColors.muted).Aligned(TextAnchor::MiddleCenter).Bold());
    RectTransform::Of(appName->gameObject())->Place({0.5f, 0}, {0, 170}, {560, 56});
    square->videoTitle = appName;

    // The caption starts empty and is handed to the controller below. Button lets it shrink to
    // max(16, 44 * 0.6) = 26.4 when the words are too long.
    Game::UI::PushButton* cta = Button(card, "CallToAction", kColors.good, {440, 120}, "", 44);
    RectTransform::Of(cta->gameObject())->Place({0.5f, 0}, {0, 36}, {440, 120});
    square->redirectionBtn = cta;
    square->callToActionTxt = cta->m_text.get();

    // Init comes after the widgets are assigned, so the controller has them all when it receives
    // the creative.
    square->Init(info);
    m_tile = root;
    engine::Ref<CPCreativeHost> self(this);
    m_subs += close->onClick.Subscribe([self] {
        if (self) self->CloseTile();
    });
    return root;
}

GameObject* CPCreativeHost::ShowNative(const std::shared_ptr<SDKBundle::CPDisplayNative>& info) {
    CloseTile();
    GameObject* root = nullptr;
    engine::ui::Button* close = nullptr;
    GameObject* card = TileFrame("CPNativeTile", {680, 800}, root, close);
    auto* native = card->AddComponent<SDKBundle::NativeController>();
    GameObject* picture = CreateUIObject("Picture", card);
    RectTransform::Of(picture)->Place({0.5f, 1}, {0, -40}, {560, 560});
    auto* img = picture->AddComponent<engine::ui::Image>();
    // The picture keeps its own proportions inside the 560 square: one of 1200 by 600 is drawn at
    // 560 by 280.
    img->preserveAspect = true;
    native->nativeImg = img;
    engine::ui::Text* title =
        kit::Label(card, "Title", "", Style().Sized(50).Colored(kColors.ink).Aligned(TextAnchor::MiddleCenter).Bold());
    RectTransform::Of(title->gameObject())->Place({0.5f, 0}, {0, 60}, {580, 90});
    title->resizeTextForBestFit = true;
    title->resizeTextMinSize = 24;
    native->title = title;
    native->Init(info);
    // From here the back key and CloseTile act on this tile.
    m_tile = root;
    engine::Ref<CPCreativeHost> self(this);
    m_subs += close->onClick.Subscribe([self] {
        if (self) self->CloseTile();
    });
    return root;
}

}  // namespace scenes
