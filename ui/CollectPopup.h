// The collect popup: moves the pending coins into coins, plainly (an
// interstitial may follow) or tripled by a rewarded video. Whatever is earned
// while it is open stays pending, and no tap sequence or late ad event can
// credit one opening twice.
#pragma once

#include <cstdint>

#include "ads/AdEvents.h"
#include "core/BigInteger.h"
#include "core/GameEvent.h"
#include "data/Services.h"
#include "engine/gfx/ui/Text.h"
#include "ui/AClosablePopup.h"
#include "ui/PushButton.h"
#include "ui/RewardedVideoRequest.h"

namespace Game::Scene::MainScene {
class MainSceneManager;
}

namespace Game::UI {

class MainSceneUIManager;

class CollectPopup : public AClosablePopup {
public:
    explicit CollectPopup(Services services) : m_services(services) {}
    engine::Ref<engine::ui::Text> m_coinGainText;
    engine::Ref<PushButton> m_collectCoinsButton;
    engine::Ref<PushButton> m_collectCoinsRewardButton;
    core::BigInteger m_coinGain;
    bool m_rewardedVideoRewarded = false;
    bool m_hasCollectCoins = false;
    // Raised when the pending coins are collected, plainly or tripled.
    engine::Ref<Events::GameEvent> m_collectEvent;

    bool IsClosable() override { return false; }
    void Start() override;
    void OnDestroy() override;
    virtual void SetValue(const core::BigInteger& value);
    virtual void ToggleCollectButtons(bool isActive);
    // After 0.1 s, closes the popup (and opens the jackpot popup). Dropped if
    // the popup closed meanwhile.
    virtual void CloseAfterDelay(bool jackpot);

    void OnCollectCoins();
    void OnCollectRewardedClick();
    void OnCollectVideoEnd(AdsManagement::RewardedVideoEvent e);

protected:
    Services m_services;
    MainSceneUIManager* ui() const;
    Scene::MainScene::MainSceneManager* sceneManager() const;
    // Whether this opening has already paid out (or is paying out).
    bool settled() const { return m_hasCollectCoins || m_rewardedVideoRewarded; }
    // Asks for a video whose events reach `handler` only while this opening
    // is the one that asked; true when the request went out.
    bool RequestVideo(void (CollectPopup::*handler)(AdsManagement::RewardedVideoEvent));
    // The opening the delayed close belongs to; SetValue starts a new one.
    uint64_t m_opening = 0;
    RewardedVideoRequest m_video{"CollectPopup"};
    engine::SubscriptionBag m_buttons;
};

}  // namespace Game::UI
