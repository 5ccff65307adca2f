// The offline earnings offered on return: the income of the time away, taken
// plainly or tripled by a rewarded video, straight into coins. While it is
// open the previous quit time is kept, so a pause neither loses nor doubles
// the time away.
#pragma once

#include <cstdint>

#include "ads/AdEvents.h"
#include "core/BigInteger.h"
#include "data/Services.h"
#include "engine/gfx/ui/Text.h"
#include "ui/AClosablePopup.h"
#include "ui/PushButton.h"
#include "ui/RewardedVideoRequest.h"

namespace Game::UI {

class MainSceneUIManager;

class OfflineEarningPopup : public AClosablePopup {
public:
    explicit OfflineEarningPopup(Services services) : m_services(services) {}
    engine::Ref<engine::ui::Text> m_coinGainText;
    engine::Ref<PushButton> m_collectCoinsButton;
    engine::Ref<PushButton> m_collectCoinsRewardButton;
    core::BigInteger m_coinGain;
    bool m_rewardedVideoRewarded = false;
    bool m_hasCollectCoins = false;

    bool IsClosable() override { return false; }
    void Start() override;
    void OnDestroy() override;
    void SetValue(const core::BigInteger& value);
    void OnCollectCoins();
    void OnCollectRewardedClick();
    void OnCollectVideoEnd(AdsManagement::RewardedVideoEvent e);

private:
    Services m_services;
    MainSceneUIManager* ui() const;
    void ToggleButtons(bool on);
    RewardedVideoRequest m_video{"OfflineEarningPopup"};
    engine::SubscriptionBag m_buttons;
};

}  // namespace Game::UI
