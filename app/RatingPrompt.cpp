// Pacing, counter and display of the rating prompt.
#include "app/RatingPrompt.h"

#include <string>
#include <utility>

#include "core/RunState.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/net/Clock.h"

namespace Game {

// Gates the rating dialog on the stored preferences and the clocks, then opens it through
// whichever display was registered. Show is the entry point and asks CanShow first. The event
// count, the rated flag and the postponement time live in PlayerPrefs, while the pacing, the
// adapter and the template are held by the object itself. Opening the dialog records no answer:
// that happens when Postpone or Rated is called.
RatingPrompt& RatingPrompt::Main() { return core::CurrentRun<RatingPrompt>(); }

void RatingPrompt::SetPacing(int32_t eventCount, float hoursBetweenShow, float hoursBeforeShow) {
    levelCount = eventCount;
    timeBetweenShow = hoursBetweenShow;
    timeBeforeShow = hoursBeforeShow;
}

void RatingPrompt::Initialize(engine::Template dialogTemplate) { m_template = std::move(dialogTemplate); }

void RatingPrompt::SetAlertAdapter(std::function<void()> showDialog) { m_alertAdapter = std::move(showDialog); }

void RatingPrompt::IncrementCustomEvent(int32_t amount) {
    engine::PlayerPrefs::SetInt(kEventCountKey, customEventCount() + amount);
}

int32_t RatingPrompt::customEventCount() const { return engine::PlayerPrefs::GetInt(kEventCountKey, 0); }

bool RatingPrompt::CanShow() const {
    if (engine::PlayerPrefs::GetInt(kRatedKey, 0) == 1) return false;
    if (customEventCount() < levelCount) return false;
    // The setting is in hours and this clock in seconds: the default 0.5 gives 0.5 * 3600 = 1800
    // seconds.
    if (engine::Time::realtimeSinceStartup() < static_cast<double>(timeBeforeShow) * 3600.0) return false;
    const std::string postponed = engine::PlayerPrefs::GetString(kPostponedAtKey, "");
    if (!postponed.empty()) {
        // stoll throws on text that does not start with a number or does not fit; Show relies on
        // that to detect a damaged entry.
        const int64_t at = std::stoll(postponed);
        const int64_t now = engine::Clock::UtcNowSeconds();
        // A clock set back before the postponement counts as no time passed.
        const double hours = now > at ? static_cast<double>(now - at) / 3600.0 : 0.0;
        if (hours < timeBetweenShow) return false;
    }
    return true;
}

bool RatingPrompt::Show() {
    bool allowed = false;
    try {
        allowed = CanShow();
    } catch (const std::exception&) {
        // A damaged postponement time is dropped rather than blocking forever.
        engine::PlayerPrefs::DeleteKey(kPostponedAtKey);
        allowed = CanShow();
    }
    if (!allowed) return false;
    // The adapter wins over the template when both are set.
    if (m_alertAdapter) {
        m_alertAdapter();
        return true;
    }
    if (m_template) {
        engine::Instantiate(m_template);
        return true;
    }
    engine::log::Warning("RatingPrompt : no rating dialog to show");
    return false;
}

void RatingPrompt::Postpone() {
    engine::PlayerPrefs::SetString(kPostponedAtKey, std::to_string(engine::Clock::UtcNowSeconds()));
}

void RatingPrompt::Rated() { engine::PlayerPrefs::SetInt(kRatedKey, 1); }

}  // namespace Game
