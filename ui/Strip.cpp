// Strip offer button, its delays and the doubled-money timer.
#include "ui/Strip.h"

#include <cmath>
#include <cstdio>

#include "data/GameConfig.h"
#include "data/GameDatas.h"
#include "ui/Localization.h"
#include "ui/MainPanel.h"

namespace Game::Scene::MainScene::UI {

// Offers the money doubling through one delayed button and shows the time left. Start picks the
// first delay from the saved state, and the routine shows the button with the caption that fits
// once the delay is over. A click only hides the button and raises onStripClicked; the doubling
// begins or grows when the main panel reports the video as watched. Update polls the remaining
// time each frame and schedules the next offer when the doubling has run out.
void Strip::Start() {
    m_subscriptions += MainPanel::OnStripVideoWatched.Subscribe([this](bool success) { OnStripVideoWatched(success); });
    if (auto* b = m_button.get()) m_subscriptions += b->onClick.Subscribe([this] { OnClick(); });
    m_intialized = true;
    if (auto* b = m_button.get()) b->gameObject()->SetActive(false);
    const GameDatas& d = m_services.datas();
    const GameSettings& g = m_services.config().game;
    if (d.moneyMultiplierRemainingTime() <= 0)
        StartButtonRoutine(g.delayFirstStrip);
    else if (!d.moneyMultiplierExtended())
        StartButtonRoutine(g.delayBetweenStrips);
    // Running and already extended: the offer comes back after the doubling.
}

void Strip::OnDestroy() { m_subscriptions.Clear(); }

void Strip::OnDisable() { CancelButtonRoutine(); }

void Strip::Update() { DisplayStripTimer(); }

// Replaces a waiting routine, so at most one delay is pending and a newer one wins.
void Strip::StartButtonRoutine(float time) {
    CancelButtonRoutine();
    m_displayStripRoutine = StartCoroutine(DisplayStripButtonRoutine(time));
    m_hasRoutine = true;
}

void Strip::CancelButtonRoutine() {
    if (m_displayStripRoutine.Running()) StopCoroutine(m_displayStripRoutine);
    m_displayStripRoutine = {};
    m_hasRoutine = false;
}

void Strip::SetCaption(const char* term) {
    const std::string text = ::Game::UI::Tr(term);
    if (auto* t = m_buttonText.get()) {
        // DisplayStripTimer sets the caption every frame while no doubling runs, so the text is
        // written only when it differs.
        if (t->text() != text) t->SetText(text);
    } else if (auto* b = m_button.get()) {
        if (b->text() != text) b->text(text);
    }
}

engine::Routine Strip::DisplayStripButtonRoutine(float time) {
    co_await engine::WaitSeconds{time};
    const GameDatas& d = m_services.datas();
    auto* b = m_button.get();
    if (!b) co_return;
    b->gameObject()->SetActive(true);
    // The state is read after the wait, since a doubling may have begun, ended or been extended
    // meanwhile. One that is already extended gets no further offer, and the button is hidden
    // again.
    const bool running = d.moneyMultiplierRemainingTime() > 0;
    if (running && !d.moneyMultiplierExtended())
        SetCaption("strip.extend");
    else if (!running)
        SetCaption("strip.offer");
    else
        b->gameObject()->SetActive(false);
}

void Strip::DisplayStripTimer() {
    GameDatas& d = m_services.datas();
    const float remaining = d.moneyMultiplierRemainingTime();
    if (remaining > 0) {
        m_isActive = true;
        if (auto* g = m_display.get()) g->SetActive(true);
        if (auto* t = m_displayTimeText.get()) t->SetText(FloatToTime(remaining));
        return;
    }
    // Clearing the flag lets the next doubling be extended once as well.
    if (d.moneyMultiplierExtended()) d.moneyMultiplierExtended(false);
    const float between = m_services.config().game.delayBetweenStrips;
    if (m_isActive) {
        // The doubling has just ended.
        m_isActive = false;
        StartButtonRoutine(between);
    } else if (!m_hasRoutine) {
        // m_hasRoutine stays true after the routine has finished, so the delay is not restarted
        // each frame. After OnDisable has cleared it, this branch schedules the offer again.
        StartButtonRoutine(between);
    }
    if (auto* g = m_display.get()) g->SetActive(false);
    // No doubling runs: whatever the button offers now is a new one.
    SetCaption("strip.offer");
}

void Strip::OnClick() {
    if (auto* b = m_button.get()) b->gameObject()->SetActive(false);
    onStripClicked.Invoke();
}

void Strip::OnStripVideoWatched(bool success) {
    auto* b = m_button.get();
    if (b) b->gameObject()->SetActive(false);
    if (!success) {
        // A failed video gives the offer back at once, without a new delay.
        if (b) b->gameObject()->SetActive(true);
        return;
    }
    GameDatas& d = m_services.datas();
    // With 120 s left a second video makes 1020 s and marks the doubling as extended; with none
    // left it starts at 300 s, and the routine will later offer the extension.
    if (d.moneyMultiplierRemainingTime() > 0) {
        d.moneyMultiplierExtended(true);
        d.moneyMultiplierRemainingTime(d.moneyMultiplierRemainingTime() + kExtensionSeconds);
    } else {
        d.moneyMultiplierRemainingTime(kOfferSeconds);
        StartButtonRoutine(m_services.config().game.delayBetweenStrips);
    }
    m_services.App().SaveGameDatas();
}

std::string Strip::FloatToTime(float timer) {
    // The negated test also turns NaN into 0, which a plain "timer <= 0" would let through to the
    // cast.
    if (!(timer > 0)) timer = 0;
    const auto whole = static_cast<long long>(std::floor(timer));
    const long long minutes = whole / 60;
    const long long seconds = whole % 60;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", minutes, seconds);
    return buf;
}

}  // namespace Game::Scene::MainScene::UI
