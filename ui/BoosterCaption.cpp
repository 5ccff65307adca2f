// Booster captions from the configured durations.
#include "ui/BoosterCaption.h"

#include <cmath>

#include "data/GameConfig.h"
#include "data/GameDatas.h"
#include "game/Toll.h"
#include "ui/Localization.h"

namespace Game::UI {

using Boosters::BoosterType;

namespace {
// Builds a booster's caption from its configured duration and decides each frame whether it shows.
// Start looks the duration up by booster type, fills the text once and calls LateUpdate to settle
// the first visibility. Caption picks a translated pattern, and Format puts the value in place of
// the first {0}; a pattern without that mark comes back unchanged.
std::string Format(std::string pattern, const std::string& value) {
    const auto at = pattern.find("{0}");
    if (at != std::string::npos) pattern.replace(at, 3, value);
    return pattern;
}

// Whole minutes when the duration is one, seconds otherwise.
std::string Duration(float seconds) {
    // Rounding comes first, so 59.6 becomes 60 and reads as 1 minute. 90 is not a whole minute and
    // stays 90 seconds; 0 stays in seconds too.
    const auto s = static_cast<long>(std::lround(seconds));
    if (s >= 60 && s % 60 == 0) return Format(Tr("booster.minutes"), std::to_string(s / 60));
    return Format(Tr("booster.seconds"), std::to_string(s));
}
}  // namespace

std::string BoosterCaption::Caption(BoosterType type, float seconds) {
    switch (type) {
        case BoosterType::AlienInvasion: return Format(Tr("booster.caption.alien"), Duration(seconds));
        case BoosterType::GoldenVehicle: return Format(Tr("booster.caption.golden"), Duration(seconds));
        case BoosterType::Buldozer:
            return Format(Tr("booster.caption.bulldozer"), std::to_string(Toll::kBulldozerColumn));
    }
    return {};
}

void BoosterCaption::Start() {
    const auto& timers = m_services.config().game.boosterTimer;
    const auto i = static_cast<size_t>(m_boosterType);
    // A type beyond the configured list gets 0 seconds instead of reading past its end.
    const float seconds = i < timers.size() ? timers[i] : 0.f;
    if (auto* t = m_text.get()) t->SetText(Caption(m_boosterType, seconds));
    LateUpdate();
}

void BoosterCaption::LateUpdate() {
    const engine::GameObject* cover = m_coveredBy.get();
    const bool covered = cover && cover->activeInHierarchy();
    const bool running = m_hideWhileRunning && m_services.datas().IsBoosterActive(m_boosterType);
    // The tutorial's hints stand over the band until it is done.
    const bool tutorial = !m_services.datas().haveCompleteTutorial();
    const bool show = !covered && !running && !tutorial;
    // Objects are switched only on a change. m_shown starts true, so a first pass that wants the
    // caption shown touches nothing.
    if (show == m_shown) return;
    m_shown = show;
    if (auto* f = m_frame.get())
        f->SetActive(show);
    else if (auto* t = m_text.get())
        t->gameObject()->SetActive(show);
}

}  // namespace Game::UI
