// Builds the start-up scene: loading screen with its splash (first, so the
// application manager can raise the splash on creation), the application
// manager with the remote tuning loader, the SDK bundle, the game's consent
// panel and the start-up scene manager, in that order.
#include "scenes/InitScene.h"

#include <exception>
#include <string>
#include <vector>

#include "app/ApplicationManager.h"
#include "app/GDPRPanel.h"
#include "app/InitSceneManager.h"
#include "app/LoadingScreen.h"
#include "app/RatingPrompt.h"
#include "app/VeltraneRemoteData.h"
#include "data/GameConfig.h"
#include "data/Palette.h"
#include "data/Settings.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/gfx/ui/Canvas.h"
#include "engine/gfx/ui/CanvasScaler.h"
#include "engine/gfx/ui/EventSystem.h"
#include "engine/gfx/ui/Image.h"
#include "engine/gfx/ui/Kit.h"
#include "engine/gfx/ui/RectTransform.h"
#include "engine/gfx/ui/Text.h"
#include "engine/net/UrlOpener.h"
#include "scenes/builders/CrossPromoUI.h"
#include "sdk/GDPRCanvas.h"
#include "sdk/SDKBundleManager.h"
#include "ui/Localization.h"
#include "ui/PushButton.h"
#include "ui/SystemLanguage.h"

namespace scenes {

namespace {

using namespace engine;
using namespace engine::ui;
using Image = engine::ui::Image;

constexpr int kLoadingSortingOrder = 20000;  // above every scene canvas, below the consent popup
const char* kSplashArt = "art/splash.svg";

GameObject* ScreenCanvas(const std::string& name, int sortingOrder) {
    GameObject* root = CreateUIObject(name, nullptr);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::ScreenSpaceOverlay;
    canvas->sortingOrder = sortingOrder;
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {1080, 1920};
    // Width on portrait phones, height on wider windows: never cut.
    scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
    return root;
}

const Game::Palette& kColors = Game::Palette::Standard();
const TypeScale& kType = Theme::Standard().type;
// Words of the start-up screens: white, bold, centred in their box.
const kit::TextStyle kWords = kit::TextStyle().Colored(Color::White()).Aligned(TextAnchor::MiddleCenter).Bold();

Image* FullScreenImage(GameObject* parent, const std::string& name, Color color) {
    GameObject* go = kit::Child(parent, name);
    kit::Stretch(go);
    return kit::Flat(go, color);
}

// The start-up screens speak the player's language: the device's until the
// player data is loaded, which then applies the stored choice to the tables.
void EnsureLocalization() {
    if (Game::UI::Localization::loaded()) return;
    Game::UI::Localization::Load();
    Game::UI::Localization::SetCurrentLanguage(Game::UI::SystemLanguage());
}

// A button of one flat colour; the caption keeps 10 units clear of its edges.
Game::UI::PushButton* FlatButton(GameObject* parent, const char* name, const std::string& caption, float size,
                                 Color color) {
    const auto style =
        kit::ButtonStyle().Tinted(color).Caption(kit::TextStyle(kWords).Sized(size)).Inset(10, 10, 10, 10);
    auto parts = kit::MakeButton<Game::UI::PushButton>(parent, name, caption, style);
    parts.button->m_text = Ref<Text>(parts.caption);
    return parts.button;
}

// The splash picture fades out on its own; its words, drawn as labels on top
// because the picture rasteriser drops text, must fade with it.
class FadeWithPicture : public Component {
public:
    Ref<Image> picture;
    void LateUpdate() override {
        Text* label = GetComponent<Text>();
        if (label && picture) label->SetAlpha(picture->alpha());
    }
};

using Game::UI::Tr;

// The game's name and tagline over the key art's calm sky, the name with a
// soft shadow so it reads over the lighter clouds.
std::vector<Text*> TitleWords(GameObject* parent) {
    Text* shadow = kit::Label(
        parent, "TitleShadow", "TOLLWAY",
        kit::TextStyle(kWords).Sized(kType.display).Colored(kColors.ink.WithAlpha(0.35f)).OneLine().ShrinkTo(60));
    kit::At(shadow, {0.5f, 1}, {8, -388}, {1000, 220});
    Text* title =
        kit::Label(parent, "Title", "TOLLWAY", kit::TextStyle(kWords).Sized(kType.display).OneLine().ShrinkTo(60));
    kit::At(title, {0.5f, 1}, {0, -380}, {1000, 220});
    Text* tagline = kit::Label(parent, "Tagline", Tr("splash.tagline"),
                               kit::TextStyle(kWords).Sized(kType.title).OneLine().ShrinkTo(32));
    kit::At(tagline, {0.5f, 1}, {0, -590}, {1000, 90});
    return {shadow, title, tagline};
}

// The splash picture fades out on its own; its words fade with it.
void SplashWords(Image* splash) {
    for (Text* label : TitleWords(splash->gameObject()))
        label->gameObject()->AddComponent<FadeWithPicture>()->picture = Ref<Image>(splash);
}

}  // namespace

void BuildLoadingScreen() {
    // The splash draws in the first frame, before anything else asks for
    // words: its tagline must find the tables loaded, or the key shows.
    EnsureLocalization();
    GameObject* root = ScreenCanvas("LoadingScreen", kLoadingSortingOrder);
    // The key art under everything; the screen swallows touches while it is up.
    Image* background = FullScreenImage(root, "Background", kColors.accent);
    GameObject* art = kit::Child(root, "KeyArt");
    kit::Stretch(art);
    Image* artImage = kit::Plain(art, kSplashArt);
    artImage->preserveAspect = false;
    background->raycastTarget = true;
    TitleWords(root);

    // The splash: the same art and words over a plain backing, shown at the
    // first start and faded out over the loader.
    Image* back = FullScreenImage(root, "ViewPortBack", kColors.accent);
    Image* front = FullScreenImage(root, "ViewPortFront", Color::White());
    front->sprite = Sprite(kSplashArt);
    front->preserveAspect = false;
    SplashWords(front);
    back->gameObject()->SetActive(false);
    front->gameObject()->SetActive(false);

    // A bar over the road at the foot of the screen, and what is loading
    // above it.
    GameObject* loader = kit::Child(root, "Loader");
    kit::Stretch(loader);
    GameObject* track = kit::Child(loader, "Progress");
    kit::At(track, {0.5f, 0}, {0, 150}, {640, 40});
    kit::Sliced(track, "art/ui/hud/chip.svg", 20, kColors.ink.WithAlpha(0.75f))->raycastTarget = false;
    GameObject* fillGo = kit::Child(track, "Fill");
    kit::Stretch(fillGo, 8, 8, 8, 8);
    Image* fill = kit::Filled(fillGo, "art/world/gauge_fill.svg", FillMethod::Horizontal, 0, 0, kColors.gold);
    fill->raycastTarget = false;
    Text* text = kit::Label(loader, "Label", "", kit::TextStyle(kWords).Sized(kType.heading).OneLine().ShrinkTo(24));
    kit::At(text, {0.5f, 0}, {0, 210}, {900, 70});

    // Added last so that every reference is set before its creation step
    // hides the screen.
    auto* screen = root->AddComponent<Game::UI::LoadingScreen>();
    if (Game::UI::LoadingScreen::singleton() != screen) return;  // an instance exists already
    screen->m_loader = Ref<GameObject>(loader);
    screen->m_loadingText = Ref<Text>(text);
    screen->m_splashScreen = Sprite(kSplashArt);
    screen->m_viewPortFront = Ref<Image>(front);
    screen->m_viewPortBack = Ref<Image>(back);
    screen->m_progressFill = Ref<Image>(fill);
    screen->splashScreenDuration = 2;
}

Game::GDPRPanel* BuildConsentPanel() {
    EnsureLocalization();
    GameObject* root = ScreenCanvas("GDPRPanel", kLoadingSortingOrder + 10);
    FullScreenImage(root, "Dim", kColors.scrim);
    GameObject* card = kit::Child(root, "Card");
    kit::At(card, {0.5f, 0.5f}, {0, 0}, {900, 700});
    kit::Sliced(card, "art/ui/panel.svg", 36);
    Text* message = kit::Label(card, "Label", Tr("consent.short"),
                               kit::TextStyle(kWords).Sized(kType.body).Colored(kColors.ink).ShrinkTo(30));
    kit::At(message, {0.5f, 0.5f}, {0, 120}, {800, 240});

    Game::UI::PushButton* button = FlatButton(card, "AcceptButton", Tr("consent.accept"), 48, kColors.goodLight);
    kit::At(button, {0.5f, 0.5f}, {0, -200}, {420, 140});

    auto* panel = root->AddComponent<Game::GDPRPanel>();
    panel->m_acceptButton = Ref<Game::UI::PushButton>(button);
    // Consent is asked through the SDK bundle's popup; the panel stays
    // available to scenes that want the game's own look.
    root->SetActive(false);
    return panel;
}

namespace {

// The rating dialog our rating-prompt layer instantiates in the scene of the
// moment when its pacing allows it, until a scene hands it a popup of its own.
GameObject* BuildRatingDialog(GameObject* parent) {
    GameObject* root = ScreenCanvas("RatingDialog", kLoadingSortingOrder - 10);
    if (parent) root->transform().SetParent(&parent->transform(), false);
    FullScreenImage(root, "Dim", kColors.scrim)->raycastTarget = true;
    GameObject* card = kit::Child(root, "Card");
    kit::At(card, {0.5f, 0.5f}, {0, 0}, {900, 620});
    kit::Sliced(card, "art/ui/panel.svg", 36);
    EnsureLocalization();
    Text* message = kit::Label(card, "Label", Tr("rating.prompt"),
                               kit::TextStyle(kWords).Sized(kType.heading).Colored(kColors.ink).ShrinkTo(30));
    kit::At(message, {0.5f, 0.5f}, {0, 120}, {800, 220});

    Ref<GameObject> self(root);
    Game::UI::PushButton* rate = FlatButton(card, "RateButton", Tr("rating.rateNow"), 46, kColors.goodLight);
    kit::At(rate, {0.5f, 0.5f}, {200, -170}, {360, 130});
    Game::UI::PushButton* later = FlatButton(card, "LaterButton", Tr("rating.later"), 46, kColors.neutral);
    kit::At(later, {0.5f, 0.5f}, {-200, -170}, {360, 130});
    // The subscriptions live in the buttons' own events, which go with the dialog.
    rate->onClick
        .Subscribe([self] {
            Game::RatingPrompt::Main().Rated();
            const std::string store = Game::Settings::GetString("storePageUrl");
            if (!store.empty()) engine::UrlOpener::Open(store);
            if (self) Destroy(self.get());
        })
        .Release();
    later->onClick
        .Subscribe([self] {
            Game::RatingPrompt::Main().Postpone();
            if (self) Destroy(self.get());
        })
        .Release();

    // Counted once per showing: the main scene stops offering it after a few.
    if (Game::GameDatas* datas = Game::ApplicationManager::datas()) datas->rateboxShown(datas->rateboxShown() + 1);
    return root;
}

}  // namespace

SDKBundle::ConsentTexts ConsentTexts() {
    EnsureLocalization();
    SDKBundle::ConsentTexts t;
    t.title = Tr("consent.title");
    t.body = Tr("consent.body");
    t.confirmAge = Tr("consent.age");
    t.consent = Tr("consent.agree");
    t.warning = Tr("consent.warning");
    t.privacyLink = Tr("consent.privacy");
    t.ok = Tr("info.ok");
    t.decline = Tr("consent.decline");
    return t;
}

void BuildInitScene() {
    BuildLoadingScreen();
    if (!GameObject::FindObjectOfType<EventSystem>()) GameObject::Create("EventSystem")->AddComponent<EventSystem>();

    GameObject* appObject = GameObject::Create("ApplicationManager");
    if (!Game::ApplicationManager::isInitialized()) {
        Game::GameConfig config;
        try {
            config = Game::VeltraneRemoteData::LoadShippedConfig();
        } catch (const std::exception& e) {
            // Never run on half a configuration.
            engine::log::Error(std::string("The game cannot start: ") + e.what());
            Engine::Get().RequestQuit(1);
            return;
        }
        appObject->AddComponent<Game::VeltraneRemoteData>();
        auto* app = appObject->AddComponent<Game::ApplicationManager>(std::move(config));
        app->m_ratingPromptTemplate = BuildRatingDialog;
    } else {
        // A later visit of the start-up scene keeps the running manager.
        Destroy(appObject);
    }

    // The kit's components sit on the bundle's "CPKit" child, which the bundle
    // hands to the kit when useCPKit is on; its screens are this run's.
    RegisterCrossPromoResources();
    GameObject* bundle = GameObject::Create("SDKBundleManager");
    SDKBundle::CrossPromotionKit::CreateKitObject(bundle);
    bundle->AddComponent<SDKBundle::SDKBundleManager>()->consentTexts = ConsentTexts;

    Game::GDPRPanel* panel = BuildConsentPanel();
    Game::ApplicationManager* app = Game::ApplicationManager::singleton();
    auto* manager = GameObject::Create("InitSceneManager")
                        ->AddComponent<Game::Scene::InitSceneManager>(app ? app->services() : Game::Services{});
    manager->m_gdprPanel = Ref<Game::GDPRPanel>(panel);
    panel->m_initSceneManager = Ref<Game::Scene::InitSceneManager>(manager);
}

void RegisterInitScene() { SceneManager::Register(kInitSceneName, BuildInitScene); }

}  // namespace scenes
