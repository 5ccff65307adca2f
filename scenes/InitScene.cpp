// Builds the start-up scene: loading screen with its splash (first, so the
// application manager can raise the splash on creation), the application
// manager with the remote tuning loader, the SDK bundle, the game's consent
// panel and the start-up scene manager, in that order.
#include "scenes/InitScene.h"

#include <exception>
#include <string>

#include "app/ApplicationManager.h"
#include "app/GDPRPanel.h"
#include "data/GameConfig.h"
#include "app/InitSceneManager.h"
#include "app/RatingPrompt.h"
#include "data/Settings.h"
#include "app/VeltraneRemoteData.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/gfx/ui/Canvas.h"
#include "engine/gfx/ui/CanvasScaler.h"
#include "engine/gfx/ui/EventSystem.h"
#include "engine/gfx/ui/Image.h"
#include "engine/gfx/ui/RectTransform.h"
#include "engine/gfx/ui/Text.h"
#include "engine/net/UrlOpener.h"
#include "sdk/SDKBundleManager.h"
#include "app/LoadingScreen.h"
#include "ui/PushButton.h"

namespace scenes {

namespace {

using namespace engine;
using namespace engine::ui;
using Image = engine::ui::Image;

constexpr int kLoadingSortingOrder = 20000;  // above every scene canvas, below the consent popup
const char* kSplashArt = "art/splash.svg";
const char* kSpinnerArt = "art/splash_spinner.svg";

GameObject* ScreenCanvas(const std::string& name, int sortingOrder) {
    GameObject* root = CreateUIObject(name, nullptr);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::ScreenSpaceOverlay;
    canvas->sortingOrder = sortingOrder;
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {1080, 1920};
    scaler->matchWidthOrHeight = 0.5f;
    return root;
}

Image* FullScreenImage(GameObject* parent, const std::string& name, Color color) {
    GameObject* go = CreateUIObject(name, parent);
    go->GetComponent<RectTransform>()->Stretch();
    auto* image = go->AddComponent<Image>();
    image->color = color;
    return image;
}

Text* Label(GameObject* parent, const std::string& text, float size, Vec2 position, Vec2 sizeDelta) {
    GameObject* go = CreateUIObject("Label", parent);
    go->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, position, sizeDelta);
    auto* label = go->AddComponent<Text>(text, size);
    label->color = Color::White();
    label->fontStyle = FontStyle::Bold;
    label->alignment = TextAnchor::MiddleCenter;
    label->raycastTarget = false;
    return label;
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

void SplashWords(Image* splash) {
    Text* title = Label(splash->gameObject(), "TOLLWAY", 150, {0, 314}, {1000, 200});
    Text* tagline = Label(splash->gameObject(), "idle toll tycoon", 56, {0, 180}, {1000, 90});
    tagline->fontStyle = FontStyle::Normal;
    tagline->color = Color::FromHex("#24344D");
    for (Text* label : {title, tagline})
        label->gameObject()->AddComponent<FadeWithPicture>()->picture = Ref<Image>(splash);
}

void BuildLoadingScreen() {
    GameObject* root = ScreenCanvas("LoadingScreen", kLoadingSortingOrder);
    // The screen swallows touches while it is up.
    Image* background = FullScreenImage(root, "Background", Color::FromHex("#24344D"));
    background->raycastTarget = true;

    GameObject* loader = CreateUIObject("Loader", root);
    loader->GetComponent<RectTransform>()->Stretch();
    GameObject* spinner = CreateUIObject("Spinner", loader);
    spinner->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {160, 160});
    spinner->AddComponent<Image>(Sprite(kSpinnerArt));
    Text* text = Label(loader, "", 44, {0, -160}, {900, 80});

    Image* back = FullScreenImage(root, "ViewPortBack", Color::FromHex("#5B8DEF"));
    Image* front = FullScreenImage(root, "ViewPortFront", Color::White());
    front->preserveAspect = false;
    SplashWords(front);

    // Added last so that every reference is set before its creation step
    // hides the screen.
    auto* screen = root->AddComponent<Game::UI::LoadingScreen>();
    if (Game::UI::LoadingScreen::singleton() != screen) return;  // an instance exists already
    screen->m_loader = Ref<GameObject>(loader);
    screen->m_loadingText = Ref<Text>(text);
    screen->m_splashScreen = Sprite(kSplashArt);
    screen->m_viewPortFront = Ref<Image>(front);
    screen->m_viewPortBack = Ref<Image>(back);
    screen->splashScreenDuration = 2;
}

Game::GDPRPanel* BuildConsentPanel() {
    GameObject* root = ScreenCanvas("GDPRPanel", kLoadingSortingOrder + 10);
    FullScreenImage(root, "Dim", Color{0, 0, 0, 0.6f});
    GameObject* card = CreateUIObject("Card", root);
    card->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {900, 700});
    auto* cardImage = card->AddComponent<Image>(Sprite("art/ui/panel.svg"));
    cardImage->type = Image::Type::Sliced;
    cardImage->border = {36, 36, 36, 36};
    Text* message = Label(card, "We use your data to show ads and improve the game.", 40, {0, 120}, {800, 240});
    message->color = Color::FromHex("#24344D");

    GameObject* buttonObject = CreateUIObject("AcceptButton", card);
    buttonObject->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, -200}, {420, 140});
    auto* buttonImage = buttonObject->AddComponent<Image>();
    buttonImage->color = Color::FromHex("#3CC37A");
    auto* button = buttonObject->AddComponent<Game::UI::PushButton>();
    button->m_text = Ref<Text>(Label(buttonObject, "Accept", 48, {0, 0}, {400, 120}));

    auto* panel = root->AddComponent<Game::GDPRPanel>();
    panel->m_acceptButton = Ref<Game::UI::PushButton>(button);
    // Consent is asked through the SDK bundle's popup; the panel stays
    // available to scenes that want the game's own look.
    root->SetActive(false);
    return panel;
}

// The rating dialog our rating-prompt layer instantiates in the scene of the
// moment when its pacing allows it, until a scene hands it a popup of its own.
GameObject* BuildRatingDialog(GameObject* parent) {
    GameObject* root = ScreenCanvas("RatingDialog", kLoadingSortingOrder - 10);
    if (parent) root->transform().SetParent(&parent->transform(), false);
    FullScreenImage(root, "Dim", Color{0, 0, 0, 0.6f})->raycastTarget = true;
    GameObject* card = CreateUIObject("Card", root);
    card->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {900, 620});
    auto* cardImage = card->AddComponent<Image>(Sprite("art/ui/panel.svg"));
    cardImage->type = Image::Type::Sliced;
    cardImage->border = {36, 36, 36, 36};
    Text* message = Label(card, "Enjoying the game? Tell us in a rating!", 44, {0, 120}, {800, 220});
    message->color = Color::FromHex("#24344D");

    Ref<GameObject> self(root);
    auto addButton = [&](const char* name, const char* caption, float x, const char* color) {
        GameObject* go = CreateUIObject(name, card);
        go->GetComponent<RectTransform>()->Place({0.5f, 0.5f}, {x, -170}, {360, 130});
        go->AddComponent<Image>()->color = Color::FromHex(color);
        auto* button = go->AddComponent<Game::UI::PushButton>();
        button->m_text = Ref<Text>(Label(go, caption, 46, {0, 0}, {340, 110}));
        return button;
    };
    Game::UI::PushButton* rate = addButton("RateButton", "Rate", 200, "#3CC37A");
    Game::UI::PushButton* later = addButton("LaterButton", "Later", -200, "#8A94A6");
    // The subscriptions live in the buttons' own events, which go with the dialog.
    rate->onClick.Subscribe([self] {
        Game::RatingPrompt::Main().Rated();
        const std::string store = Game::Settings::GetString("storePageUrl");
        if (!store.empty()) engine::UrlOpener::Open(store);
        if (self) Destroy(self.get());
    }).Release();
    later->onClick.Subscribe([self] {
        Game::RatingPrompt::Main().Postpone();
        if (self) Destroy(self.get());
    }).Release();

    // Counted once per showing: the main scene stops offering it after a few.
    if (Game::GameDatas* datas = Game::ApplicationManager::datas()) datas->rateboxShown(datas->rateboxShown() + 1);
    return root;
}

}  // namespace

void BuildInitScene() {
    BuildLoadingScreen();
    if (!GameObject::FindObjectOfType<EventSystem>()) GameObject::Create("EventSystem")->AddComponent<EventSystem>();

    GameObject* appObject = GameObject::Create("ApplicationManager");
    if (!Game::ApplicationManager::isInitialized()) {
        Game::GameConfig config;
        try {
            config = Game::GameConfig::LoadFromContent();
        } catch (const std::exception& e) {
            // Never run on half a configuration.
            engine::log::Error(std::string("The game cannot start: ") + e.what());
            Engine::Get().RequestQuit();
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
    // hands to the kit when useCPKit is on.
    GameObject* bundle = GameObject::Create("SDKBundleManager");
    SDKBundle::CrossPromotionKit::CreateKitObject(bundle);
    bundle->AddComponent<SDKBundle::SDKBundleManager>();

    Game::GDPRPanel* panel = BuildConsentPanel();
    Game::ApplicationManager* app = Game::ApplicationManager::singleton();
    auto* manager = GameObject::Create("InitSceneManager")
                        ->AddComponent<Game::Scene::InitSceneManager>(app ? app->services() : Game::Services{});
    manager->m_gdprPanel = Ref<Game::GDPRPanel>(panel);
    panel->m_initSceneManager = Ref<Game::Scene::InitSceneManager>(manager);
}

void RegisterInitScene() { SceneManager::Register(kInitSceneName, BuildInitScene); }

}  // namespace scenes
