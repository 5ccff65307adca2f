// The loading screen and its splash.
#include "app/LoadingScreen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/ApplicationManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/fx/Ease.h"
#include "engine/gfx/ui/UiTweens.h"

namespace Game::UI {

// Keeps one screen object alive across scenes and uses it for two jobs that can overlap: a loading
// display and a timed splash. The static calls return early while no instance is registered.
// m_showRequested remembers a wanted loading display and m_splashScreenActivated a running splash;
// hiding either one leaves the object active while the other still needs it. ShowSplashScreen
// stamps the start time that both the bar and the hide routine measure from.
void LoadingScreen::Awake() {
    if (s_singleton && s_singleton.get() != this) {
        m_duplicate = true;
        engine::Destroy(gameObject());
        return;
    }
    s_singleton = engine::Ref<LoadingScreen>(this);
    engine::DontDestroyOnLoad(gameObject());
    gameObject()->SetActive(false);
}

void LoadingScreen::OnDisable() { StopAllCoroutines(); }

// Each activation restarts the loading curve and redraws at once, so the fill left from the
// previous showing is not seen.
void LoadingScreen::OnEnable() {
    m_shownSince = engine::Time::unscaledTime();
    Update();
}

float LoadingScreen::Progress() const {
    if (m_splashScreenActivated) {
        int duration = splashScreenDuration;
        if (const GameConfig* config = ApplicationManager::config())
            duration = config->application.splashScreenDuration;
        const float elapsed = engine::Time::time() - m_splashScreenApparitionTime;
        // With a duration of 4, one second gives 0.25. A duration of zero or less gives a full bar
        // and avoids the division.
        return duration > 0 ? std::clamp(elapsed / static_cast<float>(duration), 0.f, 1.f) : 1.f;
    }
    // A scene load does not say how far it is: the bar runs quickly at first
    // and slows as it nears the end, never standing still.
    const float elapsed = std::max(0.f, engine::Time::unscaledTime() - m_shownSince);
    // The bar reaches about 0.63 after 0.7 s, 0.86 after 1.4 s and 0.95 after 2.1 s.
    return 1.f - std::exp(-elapsed / 0.7f);
}

void LoadingScreen::Update() {
    if (engine::ui::Image* fill = m_progressFill.get()) fill->SetFillAmount(Progress());
}

void LoadingScreen::OnDestroy() {
    if (!m_duplicate && s_singleton.get() == this) s_singleton.reset();
}

void LoadingScreen::Activate(bool active) {
    // A repeated Show on an active screen does not re-enable it, so the bar carries on from where
    // it was.
    if (gameObject()->activeSelf() != active) gameObject()->SetActive(active);
}

bool LoadingScreen::isShown() {
    LoadingScreen* s = singleton();
    return s && s->gameObject()->activeInHierarchy();
}

void LoadingScreen::Show(std::string_view text) {
    LoadingScreen* s = singleton();
    if (!s) return;
    s->Activate(true);
    s->m_showRequested = true;
    if (engine::ui::Text* t = s->m_loadingText.get()) t->SetText(text);
}

void LoadingScreen::Hide() {
    LoadingScreen* s = singleton();
    if (!s) return;
    s->m_showRequested = false;
    // During a splash only the request is withdrawn; the end of the splash fade then deactivates
    // the object.
    if (s->m_splashScreenActivated) return;
    s->Activate(false);
}

void LoadingScreen::ShowSplashScreen() {
    LoadingScreen* s = singleton();
    if (!s) return;
    for (engine::ui::Image* image : {s->m_viewPortFront.get(), s->m_viewPortBack.get()}) {
        if (!image) continue;
        image->gameObject()->SetActive(true);
        image->SetAlpha(1);
    }
    if (engine::ui::Image* front = s->m_viewPortFront.get()) {
        front->sprite = s->m_splashScreen;
        front->color = engine::Color::White();
    }
    // The bar stays over the splash: it shows how long the splash lasts.
    if (engine::GameObject* loader = s->m_loader.get()) loader->SetActive(true);
    s->m_splashScreenApparitionTime = engine::Time::time();
    // Drops any earlier loading request, so only a Show made after this point keeps the screen up
    // once the splash ends.
    s->m_showRequested = false;
    // Set before Activate, because OnEnable updates the bar and Progress picks its formula by this
    // flag.
    s->m_splashScreenActivated = true;
    s->Activate(true);
    engine::log::Info("LoadingScreen : splash shown");
}

void LoadingScreen::HideSplashScreen() {
    LoadingScreen* s = singleton();
    if (!s || !s->m_splashScreenActivated || !s->gameObject()->activeInHierarchy()) return;
    s->StartCoroutine(s->HideSplashRoutine());
}

// Waits out the rest of the splash time, then fades. With a duration of 3 and a splash shown at
// 10, a call at 11 waits until 13, while a call at 15 fades at once.
engine::Routine LoadingScreen::HideSplashRoutine() {
    int duration = splashScreenDuration;
    if (const GameConfig* config = ApplicationManager::config()) duration = config->application.splashScreenDuration;
    while (engine::Time::time() < m_splashScreenApparitionTime + static_cast<float>(duration)) {
        co_await engine::NextFrame{};
    }
    // The fade can finish after this routine has ended, so the callback holds a Ref and checks it
    // instead of using this.
    engine::Ref<LoadingScreen> self(this);
    auto finish = [self] {
        LoadingScreen* s = self.get();
        if (!s) return;
        for (engine::ui::Image* image : {s->m_viewPortFront.get(), s->m_viewPortBack.get()}) {
            if (image) image->gameObject()->SetActive(false);
        }
        if (engine::GameObject* loader = s->m_loader.get()) loader->SetActive(true);
        s->m_splashScreenActivated = false;
        // A loading shown during the splash stays up behind it; only a
        // screen nobody asked for goes away with the splash.
        if (!s->m_showRequested) s->Activate(false);
        engine::log::Info("LoadingScreen : splash hidden");
    };
    engine::ui::Image* front = m_viewPortFront.get();
    engine::ui::Image* back = m_viewPortBack.get();
    // Without images no fade can carry the callback, so it runs directly. Past this check at least
    // one image exists.
    if (!front && !back) {
        finish();
        co_return;
    }
    if (back) engine::ui::UiTweens::Fade(*back, 0, 0.2f).SetEase(engine::Ease::OutQuad);
    if (front) {
        engine::ui::UiTweens::Fade(*front, 0, 0.2f).SetEase(engine::Ease::OutQuad).OnComplete(finish);
    } else {
        engine::ui::UiTweens::Fade(*back, 0, 0.2f).SetEase(engine::Ease::OutQuad).OnComplete(finish);
    }
}

}  // namespace Game::UI
