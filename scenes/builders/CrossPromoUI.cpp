// The kit's screens, its creative tiles and the "More games" entry.
#include "scenes/builders/CrossPromoUI.h"

#include "crosspromo/CPDisplay.h"
#include "crosspromo/CrossPromotionKit.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/gfx/input/Input.h"
#include "engine/gfx/ui/Button.h"
#include "engine/gfx/ui/Canvas.h"
#include "engine/gfx/ui/CanvasScaler.h"
#include "engine/gfx/ui/Image.h"
#include "engine/gfx/ui/RawImage.h"
#include "engine/gfx/ui/RectTransform.h"
#include "engine/gfx/ui/Text.h"
#include "engine/media/VideoPlayer.h"
#include "game/GameManager.h"
#include "scenes/MainScene.h"
#include "scenes/MainSceneUIParts.h"
#include "sdk/CPKitGame.h"
#include "ui/Localization.h"

namespace scenes {

namespace {

using engine::Color;
using engine::GameObject;
using engine::ui::CreateUIObject;
using engine::ui::RectTransform;
using engine::ui::TextAnchor;
using namespace uiparts;
using SDKBundle::CPAdFormat;
using SDKBundle::CPKitGame;

// Above the game's canvases, below the consent popup.
constexpr int kInterSortingOrder = 20000;
constexpr int kTileSortingOrder = 19000;

GameObject* ScreenCanvas(const std::string& name, int order) {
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
    RectTransform::Of(go)->Place(anchor, position, {size, size});
    auto* img = go->AddComponent<engine::ui::Image>(engine::Sprite(icon));
    img->preserveAspect = true;
    return go->AddComponent<engine::ui::Button>();
}

engine::VideoPlayer* VideoSurface(GameObject* go) {
    auto* raw = go->AddComponent<engine::ui::RawImage>();
    raw->color = Color{0.08f, 0.1f, 0.14f, 1};
    auto* player = go->AddComponent<engine::VideoPlayer>();
    player->isLooping = true;
    player->useGameTime = true;
    player->targetRawImage = raw;
    return player;
}

// "Prefabs/InterCanvas": the full-screen interstitial.
GameObject* BuildInterCanvas(GameObject*) {
    GameObject* root = ScreenCanvas("CPInterCanvas", kInterSortingOrder);
    // The backdrop is the screen's own button: a tap anywhere opens the ad.
    auto* backdrop = root->AddComponent<engine::ui::Image>();
    backdrop->color = Color{0, 0, 0, 1};
    GameObject* video = CreateUIObject("Video", root);
    RectTransform::Of(video)->Stretch();
    VideoSurface(video)->isLooping = true;

    auto* inter = root->AddComponent<SDKBundle::InterDisplayer>();
    inter->videoPlayer = video->GetComponent<engine::VideoPlayer>();
    engine::ui::Button* mute = RoundButton(root, "MuteBtn", "art/crosspromo/sound_on.svg", {0, 1}, {36, -36}, 120);
    GameObject* muted = CreateUIObject("Muted", mute->gameObject());
    RectTransform::Of(muted)->Stretch();
    kit::Picture(muted, "art/crosspromo/sound_off.svg");
    muted->SetActive(false);
    inter->muteButton = mute;
    inter->mutedIcon = muted->GetComponent<engine::ui::Image>();
    engine::ui::Button* close =
        RoundButton(root, SDKBundle::CPDemo::kInterCloseButton, "art/crosspromo/close.svg", {1, 1}, {-36, -36}, 120);
    inter->closeBtn = close;
    mute->gameObject()->SetActive(false);
    close->gameObject()->SetActive(false);
    return root;
}

// A tile popup: veil, card and close button; returns the card.
GameObject* TileFrame(const std::string& name, engine::Vec2 size, GameObject*& root, engine::ui::Button*& close) {
    root = ScreenCanvas(name, kTileSortingOrder);
    auto* veil = root->AddComponent<engine::ui::Image>();
    veil->color = Color{0.05f, 0.08f, 0.14f, 0.72f};
    GameObject* card = CreateUIObject("Card", root);
    RectTransform::Of(card)->Place({0.5f, 0.5f}, {0, 0}, size);
    kit::Sliced(card, "art/ui/panel.svg", 40, kColors.sheet)->raycastTarget = true;
    close = RoundButton(card, SDKBundle::CPDemo::kTileCloseButton, "art/crosspromo/close.svg", {1, 1}, {24, 24}, 96);
    return card;
}

}  // namespace

void RegisterCrossPromoResources() {
    SDKBundle::CPResources::Register(SDKBundle::CPResources::kInterCanvas, BuildInterCanvas);
}

// ---- More games ----

Game::UI::PushButton* BuildMoreGamesButton(GameObject* parent) {
    Game::UI::PushButton* b = IconButton(parent, SDKBundle::CPDemo::kMoreGamesButton, kColors.good, {136, 136},
                                         "art/crosspromo/more_games.svg");
    engine::ui::Text* caption =
        kit::Label(b->gameObject(), "Label", Game::UI::Tr("cp.more_games"),
                   Style().Sized(30).Colored(kColors.ink).Aligned(TextAnchor::UpperCenter).Bold());
    RectTransform::Of(caption->gameObject())->Place({0.5f, 0}, {0, -40}, {220, 40});
    caption->resizeTextForBestFit = true;
    caption->resizeTextMinSize = 18;
    auto* entry = b->gameObject()->AddComponent<MoreGamesEntry>();
    entry->target = b->gameObject();
    return b;
}

void MoreGamesEntry::Awake() {
    if (auto* button = gameObject()->GetComponent<engine::ui::Button>()) {
        engine::Ref<MoreGamesEntry> self(this);
        // The subscription lives as long as the button it is on.
        button->onClick
            .Subscribe([self] {
                if (self) self->OnClick();
            })
            .Release();
    }
}

void MoreGamesEntry::LateUpdate() {
    CPKitGame* game = CPKitGame::Instance();
    const bool ready = game && (game->Ready(kCPMoreGamesPlacement, CPAdFormat::square) ||
                                game->Ready(kCPMoreGamesPlacement, CPAdFormat::native));
    // The graphics hide, the object stays so this keeps checking.
    for (auto* g : gameObject()->GetComponentsInChildren<engine::ui::Graphic>()) g->SetEnabled(ready);
}

void MoreGamesEntry::OnClick() {
    CPKitGame* game = CPKitGame::Instance();
    if (!game) return;
    if (game->Ready(kCPMoreGamesPlacement, CPAdFormat::square)) {
        game->Ask(kCPMoreGamesPlacement, CPAdFormat::square);
    } else if (game->Ready(kCPMoreGamesPlacement, CPAdFormat::native)) {
        game->Ask(kCPMoreGamesPlacement, CPAdFormat::native);
    }
}

// ---- creative tiles ----

void CPCreativeHost::Start() {
    CPKitGame* game = CPKitGame::Instance();
    if (!game) return;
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

void CPCreativeHost::CloseTile() {
    if (GameObject* tile = m_tile.get()) engine::Destroy(tile);
    m_tile.reset();
}

GameObject* CPCreativeHost::ShowSquare(const std::shared_ptr<SDKBundle::CPDisplaySquare>& info) {
    CloseTile();
    GameObject* root = nullptr;
    engine::ui::Button* close = nullptr;
    GameObject* card = TileFrame("CPSquareTile", {680, 860}, root, close);
    auto* square = card->AddComponent<SDKBundle::SquareController>();

    engine::ui::Text* title =
        kit::Label(card, "Title", "", Style().Sized(46).Colored(kColors.ink).Aligned(TextAnchor::MiddleCenter).Bold());
    RectTransform::Of(title->gameObject())->Place({0.5f, 1}, {0, -40}, {560, 70});
    title->resizeTextForBestFit = true;
    title->resizeTextMinSize = 24;
    square->title = title;

    GameObject* zone = CreateUIObject("VideoZone", card);
    RectTransform::Of(zone)->Place({0.5f, 0.5f}, {0, 40}, {560, 400});
    auto* zoneImg = zone->AddComponent<engine::ui::Image>();
    zoneImg->raycastTarget = false;
    square->videoZone = zoneImg;
    GameObject* video = CreateUIObject("Video", zone);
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

    Game::UI::PushButton* cta = Button(card, "CallToAction", kColors.good, {440, 120}, "", 44);
    RectTransform::Of(cta->gameObject())->Place({0.5f, 0}, {0, 36}, {440, 120});
    square->redirectionBtn = cta;
    square->callToActionTxt = cta->m_text.get();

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
    img->preserveAspect = true;
    native->nativeImg = img;
    engine::ui::Text* title =
        kit::Label(card, "Title", "", Style().Sized(50).Colored(kColors.ink).Aligned(TextAnchor::MiddleCenter).Bold());
    RectTransform::Of(title->gameObject())->Place({0.5f, 0}, {0, 60}, {580, 90});
    title->resizeTextForBestFit = true;
    title->resizeTextMinSize = 24;
    native->title = title;
    native->Init(info);
    m_tile = root;
    engine::Ref<CPCreativeHost> self(this);
    m_subs += close->onClick.Subscribe([self] {
        if (self) self->CloseTile();
    });
    return root;
}

// ---- level-up interstitial ----

void CPLevelUpInterstitial::Awake() {
    m_subs += Game::GameManager::OnLevelUp.Subscribe([this] { m_levelledUp = true; });
}

void CPLevelUpInterstitial::Update() {
    if (!m_levelledUp) return;
    m_levelledUp = false;
    if (shownThisSession()) return;
    CPKitGame* game = CPKitGame::Instance();
    if (!game || !game->Ready(kCPLevelUpPlacement, CPAdFormat::interstitial)) return;
    shownThisSession() = true;
    game->Ask(kCPLevelUpPlacement, CPAdFormat::interstitial);
}

// ---- the layer ----

void BuildCrossPromoUI(MainSceneContext&) {
    CPKitGame* game = CPKitGame::Instance();
    if (!game) return;  // kit off: nothing is added, nothing asks the kit
    // The entry sits in the settings panel's last row, beside the store
    // button: the row of the two is centred, so neither covers the other.
    GameObject* canvas = GameObject::Find("Main UI");
    engine::Transform* body = canvas ? canvas->transform().Find("SettingsPanel/Body") : nullptr;
    if (body) {
        constexpr float kGap = 40, kEntry = 136;
        float rowTop = -1500, storeRight = 0;
        if (engine::Transform* store = body->Find("RateButton")) {
            RectTransform* r = RectTransform::Of(store->gameObject());
            const float width = r->sizeDelta.x;
            r->anchoredPosition.x = -(kGap + kEntry) / 2;
            rowTop = r->anchoredPosition.y;
            storeRight = r->anchoredPosition.x + width / 2;
        }
        Game::UI::PushButton* more = BuildMoreGamesButton(body->gameObject());
        RectTransform::Of(more->gameObject())
            ->Place({0.5f, 1}, {storeRight + kGap + kEntry / 2, rowTop}, {kEntry, kEntry});
    } else {
        engine::log::Error("Cross-promotion: no settings panel to hold the More games entry");
    }
    GameObject* host = GameObject::Create("CPCreativeHost");
    host->AddComponent<CPCreativeHost>();
    host->AddComponent<CPLevelUpInterstitial>();
}

}  // namespace scenes
