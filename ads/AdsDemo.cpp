// The ads demo: one rewarded video through the game's ads layer, logged.
#include "ads/AdsDemo.h"

#include "ads/AdSettings.h"
#include "ads/AdsManager.h"
#include "data/Settings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace AdsManagement {

// Starts at most one demo per request: the flag is cleared first, then a persistent object is
// created whose coroutine polls for a rewarded video, shows it and logs its events. The automatic
// close is switched on before that, as the screen would otherwise wait for a button press.
void AdsDemo::StartIfRequested() {
    if (!requested) return;
    requested = false;
    if (AdSettings::autoCloseSeconds() <= 0) Game::Settings::Set("adAutoCloseSeconds", "1");
    engine::GameObject* go = engine::GameObject::Create("AdsDemo");
    engine::DontDestroyOnLoad(go);
    go->AddComponent<AdsDemo>();
}

void AdsDemo::Start() { StartCoroutine(Run()); }

engine::Routine AdsDemo::Run() {
    // Measured in real time, so a paused or slowed game clock does not stretch the limit.
    const double giveUp = engine::Time::realtimeSinceStartup() + 60;
    while (!Game::AdsManager::isRewardedVideoAvailable()) {
        if (engine::Time::realtimeSinceStartup() > giveUp) {
            engine::log::Warning("Ads demo: no rewarded video became available within 60 s");
            co_return;
        }
        co_await engine::WaitRealSeconds{0.25f};
    }
    engine::log::Info(std::string("Ads demo: requesting a rewarded video from the ") + AdSettings::adAgent() +
                      " agent");
    // The callback captures nothing, so it does not depend on this component staying alive.
    Game::AdsManager::ShowRewardedVideo("ads_demo", [](RewardedVideoEvent e) {
        engine::log::Info("Ads demo: rewarded video event " + std::string(ToString(e)));
    });
}

}  // namespace AdsManagement
