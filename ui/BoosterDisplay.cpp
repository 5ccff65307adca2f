// Booster timers and limited offers of the main panel.
#include "ui/BoosterDisplay.h"

#include "data/GameConfig.h"
#include "data/GameDatas.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "ui/MainPanel.h"
#include "ui/Strip.h"

namespace Game::Scene::MainScene::UI {

using Boosters::BoosterType;

// Runs a booster widget in one of two modes fixed by m_isLimited. A permanent display reads the
// remaining time from GameDatas and hides when the booster stops; an increase of its time brings
// it back. A limited display counts its own timer down from the value OnDisplayLimitedBooster
// sets, and subscribes before hiding itself so that the offer can wake it. In both modes
// m_boosterDuration is the length that counts as a full gauge.
void BoosterDisplay::Awake() {
    if (!m_isLimited) return;
    m_subscriptions +=
        MainPanel::OnDisplayLimitedBooster.Subscribe([this](BoosterType t) { OnDisplayLimitedBooster(t); });
    gameObject()->SetActive(false);
}

void BoosterDisplay::Start() {
    m_started = true;
    if (m_isLimited) return;
    const auto& timers = m_services.config().game.boosterTimer;
    const auto i = static_cast<size_t>(m_boosterType);
    m_boosterDuration = i < timers.size() ? timers[i] : 0;
    m_subscriptions += GameDatas::OnBoosterTimeIncreased.Subscribe([this](BoosterType t) { UpdateMaxBoosterTime(t); });
    // Picks up a booster that is already running when the scene starts, without waiting for the
    // next increase.
    UpdateMaxBoosterTime(m_boosterType);
}

void BoosterDisplay::OnEnable() {
    if (engine::GameObject* b = m_coveredButton.get(); m_isLimited && b) b->SetActive(false);
}

void BoosterDisplay::OnDisable() {
    // Tied to the object's own state, so the button returns however the offer was hidden, by
    // running out or by being taken.
    if (engine::GameObject* b = m_coveredButton.get(); m_isLimited && b) b->SetActive(true);
}

void BoosterDisplay::OnDestroy() {
    m_subscriptions.Clear();
    m_sequence.Kill();
}

void BoosterDisplay::UpdateMaxBoosterTime(BoosterType type) {
    if (m_isLimited || type != m_boosterType) return;
    const GameDatas& d = m_services.datas();
    if (!d.IsBoosterActive(type)) return;
    gameObject()->SetActive(true);
    // The time left at the latest increase counts as full: if 90 seconds remain then, the gauge
    // reads half at 45.
    m_boosterDuration = d.BoosterRemainingTime(type);
}

void BoosterDisplay::OnDisplayLimitedBooster(BoosterType type) {
    if (!m_isLimited || type != m_boosterType) return;
    // An offer repeated while one is showing starts again with its full time.
    m_boosterDuration = m_actualBoosterTimer = m_services.config().game.limitedBoosterTimer;
    gameObject()->SetActive(true);
    if (m_progressRing) m_progressRing->SetFillAmount(1);
    // The old pulse is stopped and the scale reset, so a repeated offer does not grow from a
    // half-finished size.
    m_sequence.Kill();
    engine::Transform& t = transform();
    t.localScale = {1, 1, 1};
    m_sequence = engine::Sequence::Create().SetTarget(this);
    m_sequence.Append(engine::Tween::Scale(t, 2.f, 0.2f).SetEase(engine::Ease::Linear))
        .Append(engine::Tween::Scale(t, 1.f, 0.1f).SetEase(engine::Ease::Linear));
}

void BoosterDisplay::Update() {
    if (m_isLimited) {
        m_actualBoosterTimer -= engine::Time::deltaTime();
        if (m_progressRing)
            m_progressRing->SetFillAmount(m_boosterDuration > 0 ? m_actualBoosterTimer / m_boosterDuration : 0);
        if (m_actualBoosterTimer <= 0) {
            // Hidden before the event is raised, so listeners find the offer already inactive.
            gameObject()->SetActive(false);
            onLimitedBoosterDisplayExpire.Invoke();
        }
        return;
    }
    const GameDatas& d = m_services.datas();
    if (!d.IsBoosterActive(m_boosterType)) {
        gameObject()->SetActive(false);
        return;
    }
    m_actualBoosterTimer = d.BoosterRemainingTime(m_boosterType);
    if (m_timerImage) m_timerImage->SetFillAmount(m_boosterDuration > 0 ? m_actualBoosterTimer / m_boosterDuration : 0);
    if (m_timerText) m_timerText->SetText(Strip::FloatToTime(m_actualBoosterTimer));
}

}  // namespace Game::Scene::MainScene::UI
