// `RatingPrompt`: our small rating-prompt layer. It holds the three pacing
// values the remote tuning sets (events needed, hours between two showings
// after a postponement, hours after launch), a custom event counter the game
// raises (levels reached), and `Show`, which opens the rating dialog only when
// the pacing allows it. The dialog is the game's own popup: either an alert
// adapter handed over by the main scene, or the template given at start-up.
// The counter and the player's answer are kept in the stored preferences.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Template.h"

namespace Game {

class RatingPrompt {
public:
    static constexpr const char* kEventCountKey = "ratingprompt_event_count";
    static constexpr const char* kPostponedAtKey = "ratingprompt_postponed_at";
    static constexpr const char* kRatedKey = "ratingprompt_rated";

    static RatingPrompt& Main();

    // ---- Pacing ----
    // Without a tuning file these hold: a new player is not asked for a
    // rating in the first minutes of play (zeros would prompt on the first
    // collect). A tuning file sets all three.
    int32_t levelCount = 5;       // counted events needed before showing
    float timeBetweenShow = 48;   // hours after a postponement
    float timeBeforeShow = 0.5f;  // hours after launch
    void SetPacing(int32_t eventCount, float hoursBetweenShow, float hoursBeforeShow);

    // Start-up: the dialog template (instantiated in the current scene).
    void Initialize(engine::Template dialogTemplate);
    // The main scene's own rating popup, shown instead of the template.
    void SetAlertAdapter(std::function<void()> showDialog);

    // ---- Custom event counter ----
    void IncrementCustomEvent(int32_t amount = 1);
    int32_t customEventCount() const;

    // Whether the pacing allows the dialog now.
    bool CanShow() const;
    // Shows the dialog when the pacing allows it; true when shown.
    bool Show();
    // The player's answers: later (starts the cooldown) or rated (never again).
    void Postpone();
    void Rated();

private:
    engine::Template m_template;
    std::function<void()> m_alertAdapter;
};

}  // namespace Game
