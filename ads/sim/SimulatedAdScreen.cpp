// The simulated network's full-screen ad and banner strip.
#include "ads/sim/SimulatedAdScreen.h"

#include <cmath>

#include "ads/AdWidgets.h"
#include "data/Palette.h"
#include "engine/core/Time.h"
#include "engine/gfx/ui/Kit.h"

using namespace engine;
using namespace engine::ui;

namespace AdsManagement {

namespace {
const Game::Palette& kColors = Game::Palette::Standard();
// Words on an ad shrink rather than spill out of their box.
const kit::TextStyle kWords = kit::TextStyle().Aligned(TextAnchor::MiddleCenter).ShrinkTo(10);
}  // namespace

// The fields are filled in before Build, which reads m_rewarded to pick the title and decide on a
// countdown. Nothing is raised during creation, so the caller can subscribe to the events on the
// returned screen and miss none.
SimulatedAdScreen* SimulatedAdScreen::Create(bool rewarded, const std::string& adUnitId, double videoSeconds,
                                             double autoCloseSeconds) {
    GameObject* root = widgets::FullScreenCanvas(rewarded ? "SimulatedRewardedVideo" : "SimulatedInterstitial",
                                                 widgets::kFullScreenSortingOrder);
    // A scene change would otherwise take the ad away without Close, and onClose would not be
    // raised.
    DontDestroyOnLoad(root);
    auto* screen = root->AddComponent<SimulatedAdScreen>();
    screen->m_rewarded = rewarded;
    // A negative length becomes 0, so the first Update then earns the reward at once.
    screen->m_remaining = rewarded ? std::max(0.0, videoSeconds) : 0.0;
    screen->m_autoClose = autoCloseSeconds;
    screen->Build(adUnitId);
    return screen;
}

void SimulatedAdScreen::Build(const std::string& adUnitId) {
    GameObject* root = gameObject();
    GameObject* backdrop = kit::Child(root, "Backdrop");
    kit::Flat(backdrop, kColors.adBackdropDeep);
    kit::Stretch(backdrop);

    // The ad itself: tapping it is a click-through.
    GameObject* card = kit::Child(root, "Creative");
    kit::Plain(card, "art/ads/creative.svg");
    kit::At(card, {0.5f, 0.5f}, {0, 60}, {900, 1300});
    // The picture rasteriser drops text: the sign's words are a label, placed
    // on the sign of the picture as stretched to the card.
    Text* sign = kit::Label(card, "SignWords", "Your ad here", kit::TextStyle(kWords).Sized(60).Bold());
    kit::At(sign, {0.5f, 0.5f}, {0, 63}, {470, 200});
    auto* body = card->AddComponent<Button>();
    // The button handlers hold this reference and test it, so a press that arrives after the
    // screen is gone does nothing.
    Ref<SimulatedAdScreen> self(this);
    subscriptions += body->onClick.Subscribe([self] {
        if (self) self->Click();
    });

    Text* title = kit::Label(root, "Title", m_rewarded ? "Rewarded video" : "Interstitial",
                             kit::TextStyle(kWords).Sized(64).Colored(kColors.onDark).Bold());
    kit::At(title, {0.5f, 1}, {0, -90}, {900, 90});
    Text* unit = kit::Label(root, "AdUnit", "Ad unit " + adUnitId,
                            kit::TextStyle(kWords).Sized(30).Colored(kColors.onDark.WithAlpha(0.7f)));
    kit::At(unit, {0.5f, 0}, {0, 170}, {1000, 50});

    if (m_rewarded) {
        Text* countdown =
            kit::Label(root, "Countdown", "", kit::TextStyle(kWords).Sized(44).Colored(kColors.highlight).Bold());
        kit::At(countdown, {0.5f, 0}, {0, 90}, {900, 70});
        // Stays empty for an interstitial, which is why Update tests it before writing.
        m_countdown = countdown;
    }

    GameObject* closeGo = kit::Child(root, "Close");
    kit::Plain(closeGo, "art/ads/close.svg");
    // Anchored to the corner at (1, 1); the negative offsets pull the button inwards.
    kit::At(closeGo, {1, 1}, {-80, -90}, {110, 110});
    auto* close = closeGo->AddComponent<Button>();
    // The button works from the first moment, also while the video runs; closing then skips
    // onRewarded.
    subscriptions += close->onClick.Subscribe([self] {
        if (self) self->Close();
    });
}

void SimulatedAdScreen::Update() {
    if (m_closed) return;
    // Unscaled time keeps the countdown running when the game's time scale is 0.
    const double dt = Time::unscaledDeltaTime();
    if (m_rewarded && !m_rewardEarned) {
        m_remaining -= dt;
        if (m_remaining <= 0) {
            m_remaining = 0;
            m_rewardEarned = true;
            if (m_countdown) m_countdown->SetText("Reward earned");
        } else if (m_countdown) {
            // Rounded up, so 4.2 seconds left reads "5 s" and the text does not show 0 before the
            // reward is earned.
            m_countdown->SetText("Reward in " + std::to_string(static_cast<int>(std::ceil(m_remaining))) + " s");
        }
        // Auto-close time does not build up during the video: with a 15 second video and an
        // auto-close of 2, the screen closes after about 17 seconds.
        return;
    }
    if (m_autoClose > 0) {
        m_closableFor += dt;
        if (m_closableFor >= m_autoClose) Close();
    }
}

void SimulatedAdScreen::Click() {
    if (!m_closed) onClick.Invoke();
}

void SimulatedAdScreen::Close() {
    if (m_closed) return;
    // Set before any event is raised, so a listener that calls Close again returns at once and
    // each event goes out at most once.
    m_closed = true;
    // The events below still use this object, so this order relies on Destroy not freeing it
    // immediately.
    Destroy(gameObject());
    // The reward is reported as the watched video is dismissed, right before
    // the close, as ad networks do.
    if (m_rewardEarned) onRewarded.Invoke();
    onClose.Invoke();
}

// Returns the canvas root rather than the strip, so hiding or destroying the result takes the
// button and label with it.
GameObject* SimulatedAdScreen::CreateBannerStrip(const std::string& adUnitId, Vec2 anchor, int width, int height,
                                                 std::function<void()> onClick) {
    GameObject* root = widgets::PointCanvas("SimulatedBanner", widgets::kBannerSortingOrder);
    DontDestroyOnLoad(root);
    GameObject* strip = kit::Child(root, "Strip");
    kit::Sliced(strip, "art/ads/banner.svg", 24);
    kit::At(strip, anchor, {0, 0}, {float(width), float(height)});
    auto* b = strip->AddComponent<Button>();
    // The handler is passed on without a guard, so whatever it captures must outlive the strip or
    // be checked inside it.
    auto sub = b->onClick.Subscribe(std::move(onClick));
    sub.Release();  // lives as long as the button
    // Eight characters are enough to tell units apart on a small strip; a shorter id is shown
    // whole.
    Text* t = kit::Label(strip, "Label", "Ad  " + adUnitId.substr(0, 8),
                         kit::TextStyle(kWords).Sized(Theme::Standard().type.strip).Colored(kColors.onDark));
    kit::Stretch(t, 4, 4, 2, 2);
    return root;
}

}  // namespace AdsManagement
