// Every class-wide state of the game, back to a new process's.
#include "scenes/ProcessState.h"

#include "ads/AdsManager.h"
#include "ads/management/AdsManager.h"
#include "app/ApplicationManager.h"
#include "app/RatingPrompt.h"
#include "engine/core/Engine.h"
#include "engine/gfx/input/Input.h"
#include "game/Upgrade.h"
#include "sdk/GDPRController.h"
#include "sdk/sim/SimAnalyticsService.h"
#include "sdk/sim/SimAttribution.h"
#include "sdk/sim/SimSocialAnalytics.h"
#include "ui/Localization.h"

namespace scenes {

// Clears static state class by class, the engine first. A class that gains static state needs its
// own line here, or one run's values carry over into the next.
void ResetGameProcessState() {
    engine::EngineOptions options;
    options.isolatedDataFolder = false;
    engine::Engine::ResetForTests(options);
    engine::Input::ResetForTests();
    Game::ApplicationManager::ResetForTests();
    Game::UI::Localization::ResetForTests();
    Game::AdsManager::ResetForTests();
    // A different class from the one above, in another namespace with its own state, so both are
    // reset.
    AdsManagement::AdsManager::ResetForTests();
    Game::RatingPrompt::Main().ResetForTests();
    Game::Upgrade::ClearVehicleGains();
    Game::Upgrade::SetLevelSource(nullptr);
    SDKBundle::sim::SimSocialAnalytics::ResetForTests();
    SDKBundle::sim::SimAnalyticsService::ResetForTests();
    SDKBundle::sim::SimAttribution::ResetForTests();
    // A handler left here would still be called in the next run, after its owner is gone.
    SDKBundle::GDPRController::callback = nullptr;
}

}  // namespace scenes
