// The banner of a station just bought.
#include "ui/StationOpenedBanner.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/fx/Ease.h"
#include "ui/Localization.h"
#include "ui/MapFarm.h"

namespace Game::UI {

// Runs the banner from one unscaled clock, m_elapsed. An unlock event sets the text and puts the
// clock at zero; Update then raises the banner once m_delay has passed and drops it m_duration
// later. A purchase while the banner is still up restarts the clock, so the same object pops again
// with the new number.
void StationOpenedBanner::Start() {
    if (engine::GameObject* b = m_banner.get()) b->SetActive(false);
    m_unlocked = MapFarm::OnFarmUnlocked.Subscribe([this](int32_t farm) { Celebrate(farm); });
}

void StationOpenedBanner::OnDestroy() {
    m_unlocked.Reset();
    m_pop.Kill();
}

void StationOpenedBanner::Celebrate(int32_t farmIndex) {
    if (engine::ui::Text* t = m_text.get()) {
        std::string words = Tr("station.opened");
        if (const auto at = words.find("{0}"); at != std::string::npos)
            words.replace(at, 3, std::to_string(farmIndex + 1));
        t->SetText(words);
    }
    m_elapsed = 0;
    m_up = false;
}

bool StationOpenedBanner::isShown() const {
    const engine::GameObject* b = m_banner.get();
    return b && b->activeSelf();
}

void StationOpenedBanner::Update() {
    // A negative clock is the idle state, so nothing is counted until Celebrate sets it to 0.
    if (m_elapsed < 0) return;
    m_elapsed += engine::Time::unscaledDeltaTime();
    engine::GameObject* banner = m_banner.get();
    if (!banner) return;
    if (!m_up && m_elapsed >= m_delay) {
        m_up = true;
        banner->SetActive(true);
        engine::Transform& t = banner->transform();
        t.localScale = {0.2f, 0.2f, 1};
        m_pop.Kill();
        m_pop = engine::Tween::Scale(t, 1.f, 0.35f).SetEase(engine::Ease::OutBack).SetUpdate(true).SetTarget(this);
        if (UiParticles* p = m_confetti.get()) p->Play();
    }
    // With the default times the banner rises at 0.7 s and goes at 3.2 s.
    if (m_up && m_elapsed >= m_delay + m_duration) {
        banner->SetActive(false);
        m_elapsed = -1;
        m_up = false;
    }
}

}  // namespace Game::UI
