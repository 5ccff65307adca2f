// The simulated network's full-screen ad and banner strip.
#include "ads/sim/SimulatedAdScreen.h"

#include <cmath>

#include "ads/AdWidgets.h"
#include "engine/core/Time.h"
#include "engine/gfx/ui/RectTransform.h"

using namespace engine;
using namespace engine::ui;

namespace AdsManagement {

using Image = engine::ui::Image;

namespace {
const Color kBackdrop = Color::FromHex("#101826F2");
const Color kAccent = Color::FromHex("#FFB238");
const Color kText = Color::FromHex("#F4F7FB");
const Color kInk = Color::FromHex("#24344D");
}  // namespace

SimulatedAdScreen* SimulatedAdScreen::Create(bool rewarded, const std::string& adUnitId, double videoSeconds,
                                             double autoCloseSeconds) {
    GameObject* root = widgets::FullScreenCanvas(rewarded ? "SimulatedRewardedVideo" : "SimulatedInterstitial",
                                                 widgets::kFullScreenSortingOrder);
    DontDestroyOnLoad(root);
    auto* screen = root->AddComponent<SimulatedAdScreen>();
    screen->m_rewarded = rewarded;
    screen->m_remaining = rewarded ? std::max(0.0, videoSeconds) : 0.0;
    screen->m_autoClose = autoCloseSeconds;
    screen->Build(adUnitId);
    return screen;
}

void SimulatedAdScreen::Build(const std::string& adUnitId) {
    GameObject* root = gameObject();
    Image* backdrop = widgets::Picture(root, "Backdrop", "", kBackdrop);
    backdrop->GetComponent<RectTransform>()->Stretch();

    // The ad itself: tapping it is a click-through.
    Image* card = widgets::Picture(root, "Creative", "art/ads/creative.svg", Color::White());
    widgets::PlaceAt(card->gameObject(), {0.5f, 0.5f}, {0, 60}, {900, 1300});
    // The picture rasteriser drops text: the sign's words are a label, placed
    // on the sign of the picture as stretched to the card.
    Text* sign = widgets::Label(card->gameObject(), "SignWords", "Your ad here", 60, kInk, true);
    widgets::PlaceAt(sign->gameObject(), {0.5f, 0.5f}, {0, 63}, {470, 200});
    auto* body = card->gameObject()->AddComponent<Button>();
    Ref<SimulatedAdScreen> self(this);
    subscriptions += body->onClick.Subscribe([self] {
        if (self) self->Click();
    });

    Text* title = widgets::Label(root, "Title", m_rewarded ? "Rewarded video" : "Interstitial", 64, kText, true);
    widgets::PlaceAt(title->gameObject(), {0.5f, 1}, {0, -90}, {900, 90});
    Text* unit = widgets::Label(root, "AdUnit", "Ad unit " + adUnitId, 30, kText.WithAlpha(0.7f));
    widgets::PlaceAt(unit->gameObject(), {0.5f, 0}, {0, 170}, {1000, 50});

    if (m_rewarded) {
        Text* countdown = widgets::Label(root, "Countdown", "", 44, kAccent, true);
        widgets::PlaceAt(countdown->gameObject(), {0.5f, 0}, {0, 90}, {900, 70});
        m_countdown = countdown;
    }

    Button* close = widgets::IconButton(root, "Close", "art/ads/close.svg", Color::White());
    widgets::PlaceAt(close->gameObject(), {1, 1}, {-80, -90}, {110, 110});
    subscriptions += close->onClick.Subscribe([self] {
        if (self) self->Close();
    });
}

void SimulatedAdScreen::Update() {
    if (m_closed) return;
    const double dt = Time::unscaledDeltaTime();
    if (m_rewarded && !m_rewardEarned) {
        m_remaining -= dt;
        if (m_remaining <= 0) {
            m_remaining = 0;
            m_rewardEarned = true;
            if (m_countdown) m_countdown->SetText("Reward earned");
        } else if (m_countdown) {
            m_countdown->SetText("Reward in " + std::to_string(static_cast<int>(std::ceil(m_remaining))) + " s");
        }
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
    m_closed = true;
    Destroy(gameObject());
    // The reward is reported as the watched video is dismissed, right before
    // the close, as ad networks do.
    if (m_rewardEarned) onRewarded.Invoke();
    onClose.Invoke();
}

GameObject* SimulatedAdScreen::CreateBannerStrip(const std::string& adUnitId, Vec2 anchor, int width, int height,
                                                 std::function<void()> onClick) {
    GameObject* root = widgets::PointCanvas("SimulatedBanner", widgets::kBannerSortingOrder);
    DontDestroyOnLoad(root);
    Image* strip = widgets::Picture(root, "Strip", "art/ads/banner.svg", Color::White(), true);
    widgets::PlaceAt(strip->gameObject(), anchor, {0, 0}, {float(width), float(height)});
    auto* b = strip->gameObject()->AddComponent<Button>();
    auto sub = b->onClick.Subscribe(std::move(onClick));
    sub.Release();  // lives as long as the button
    Text* t = widgets::Label(strip->gameObject(), "Label", "Ad  " + adUnitId.substr(0, 8), 16, kText);
    t->GetComponent<RectTransform>()->Stretch(4, 4, 2, 2);
    return root;
}

}  // namespace AdsManagement
