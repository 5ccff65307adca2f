// The missions popup, opened from the main panel's mission button: the
// current pack's three missions revealed one after the other, the pack
// number, the pack reward and its two collect buttons (plain, or three times
// after a rewarded video). The buttons are usable only while the pack reward
// waits; one video at a time, and a video that fails or is closed early pays
// nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "ads/AdEvents.h"
#include "data/Services.h"
#include "engine/core/Events.h"
#include "engine/core/Template.h"
#include "engine/gfx/ui/RectTransform.h"
#include "engine/gfx/ui/Text.h"
#include "missions/CurrentMissionPack.h"
#include "ui/AClosablePopup.h"
#include "ui/PushButton.h"
#include "ui/RewardedVideoRequest.h"
#include "ui/UIMissionsReveal.h"

namespace Game::Scene::MainScene {
class MainSceneManager;
}

namespace Game::UI {

class MainSceneUIManager;

class UIMissionsPopup : public AClosablePopup {
public:
    explicit UIMissionsPopup(Services services) : m_services(services) {}

    // ---- Set with the scene ----
    engine::Ref<Missions::CurrentMissionPack> m_currentMissions;
    engine::Template m_uiGameMissionTemplate;
    engine::Ref<engine::GameObject> m_missionsContainer;
    engine::Ref<engine::ui::Text> m_headerText;
    engine::Ref<engine::ui::Text> m_coinGainText;
    engine::Ref<PushButton> m_collectCoinsButton;
    engine::Ref<PushButton> m_collectCoinsRewardButton;
    // Shown instead of everything in `m_packParts` once every pack is done.
    engine::Ref<engine::GameObject> m_finishedMessage;
    std::vector<engine::Ref<engine::GameObject>> m_packParts;
    float m_timeBeforeShowMissions = 0.5f;
    float m_intervalBetweenMissions = 0.5f;

    // ---- State ----
    bool m_rewardedVideoRewarded = false;
    bool m_initialized = false;
    engine::Event<> onShowEnd;
    engine::Event<> onHideEnd;

    const std::vector<engine::Ref<UIGameMission>>& missions() const { return m_reveal.widgets; }
    bool revealing() const { return m_reveal.running(); }
    // The popup shows that every pack is done, with nothing to claim.
    bool showsFinished() const;

    bool IsClosable() override { return true; }
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnClose() override;

    void Show();
    void UpdateContent();
    void ResetDisplay();
    void Hide();
    void Animation_OnHideEnd();
    virtual void ToggleCollectButtons(bool isActive);

    void OnCollectCoins();
    void OnCollectRewardedClick();
    void OnCollectVideoEnd(AdsManagement::RewardedVideoEvent e);

private:
    Services m_services;
    MissionsReveal m_reveal;
    engine::SubscriptionBag m_subscriptions;
    RewardedVideoRequest m_video{"UIMissionsPopup"};
    MainSceneUIManager* ui() const;
    Scene::MainScene::MainSceneManager* sceneManager() const;
    bool rewardWaiting() const;
};

}  // namespace Game::UI
