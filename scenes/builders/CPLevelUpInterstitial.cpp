// The once-a-run interstitial after a level-up.
#include "scenes/builders/CPLevelUpInterstitial.h"

#include "crosspromo/CPModel.h"
#include "game/GameManager.h"
#include "sdk/CPKitGame.h"

namespace scenes {

using SDKBundle::CPAdFormat;
using SDKBundle::CPKitGame;

// The handler only raises a flag; Update acts on it in a later step.
void CPLevelUpInterstitial::Awake() {
    m_subs += Game::GameManager::OnLevelUp.Subscribe([this] { m_levelledUp = true; });
}

void CPLevelUpInterstitial::Update() {
    if (!m_levelledUp) return;
    // Cleared before the checks, so a level-up that finds the kit absent or not ready is dropped,
    // not retried.
    m_levelledUp = false;
    if (shownThisSession()) return;
    CPKitGame* game = CPKitGame::Instance();
    if (!game || !game->Ready(kCPLevelUpPlacement, CPAdFormat::interstitial)) return;
    // Set only once Ready has passed, so a failed check does not use up the run's one showing.
    shownThisSession() = true;
    game->Ask(kCPLevelUpPlacement, CPAdFormat::interstitial);
}

}  // namespace scenes
