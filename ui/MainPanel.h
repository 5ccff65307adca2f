// The root panel of the main scene: the heads-up display over the stations.
// Shows coins, pending coins on the collect button, level and experience,
// the running booster, the station banner and the upgrade/station tabs;
// places the queue labels under its top bar; frames the selected station
// with the camera; switches stations; offers the offline earnings on return;
// and opens the collect and leave-game popups.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "ads/AdEvents.h"
#include "core/BigInteger.h"
#include "core/GameEvent.h"
#include "data/BoosterType.h"
#include "data/Services.h"
#include "data/UpgradeType.h"
#include "engine/core/Events.h"
#include "engine/core/GameObject.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/Tween.h"
#include "engine/gfx/render/SpriteRenderer.h"
#include "engine/gfx/ui/Image.h"
#include "engine/gfx/ui/RectTransform.h"
#include "engine/gfx/ui/Text.h"
#include "game/Camera2DResizer.h"
#include "game/IMainPanel.h"
#include "ui/AUIPanel.h"
#include "ui/PushButton.h"
#include "ui/RewardedVideoRequest.h"
#include "ui/TabButton.h"

namespace Game::Scene::MainScene::UI {

class UpgradeButton;
}  // namespace Game::Scene::MainScene::UI

namespace Game {
class Vehicle;
}

namespace Game::Scene::MainScene::UI {

class MainPanel : public ::Game::UI::AUIPanel, public ::Game::IMainPanel {
public:
    explicit MainPanel(Services services) : m_services(services) {}
    // OnFarmSelected and OnUpgrade are IMainPanel's class-wide events.
    static inline engine::Event<Boosters::BoosterType> OnDisplayLimitedBooster;
    static inline engine::Event<bool> OnStripVideoWatched;

    // ---- Set with the scene ----
    engine::Ref<engine::GameObject> m_overlay;  // destroyed when the panel starts
    engine::Ref<engine::ParticleSystem> m_moneyPS;
    engine::Ref<engine::ui::Text> moneyText;
    engine::Ref<engine::ui::Text> m_leftLevelText;
    engine::Ref<engine::ui::Image> m_fillBar;
    engine::Ref<::Game::UI::PushButton> m_collectButton;
    engine::Ref<::Game::UI::PushButton> m_settingsButton;
    engine::Ref<::Game::UI::PushButton> m_mapButton;
    engine::Ref<::Game::UI::PushButton> m_stationsMapButton;  // the stations tab's way to the map
    engine::Ref<::Game::UI::PushButton> m_missionButton;
    engine::Ref<UpgradeButton> m_TollTierButton;
    engine::Ref<engine::ui::Image> m_stationBanner;
    engine::Ref<engine::ui::Image> m_stationBackground;
    engine::Ref<engine::ui::Image> m_stationGradient;
    engine::Ref<engine::ui::Text> m_stationName;  // caption of the banner
    std::vector<engine::Ref<engine::GameObject>> m_tabs;
    std::vector<engine::Ref<::Game::UI::TabButton>> m_tabButtons;
    engine::Ref<engine::ui::RectTransform> topUI;
    // The row under the top bar holding the booster and offer buttons; the
    // queue labels stand below it so no button ever covers them.
    engine::Ref<engine::ui::RectTransform> m_hudBand;
    engine::Ref<engine::GameObject> m_moneyCollectFx;
    std::array<engine::Ref<::Game::UI::PushButton>, 2> m_worldNavButtons;
    std::vector<engine::Ref<engine::ui::Image>> m_boosterIcons;
    engine::Ref<engine::ui::Image> m_boosterStrip;
    std::vector<engine::Sprite> m_boosterStripSprites;
    engine::Ref<Events::GameEvent> m_bulldozerEvent, m_aliensEvent, m_goldenEvent, m_vipEvent, m_stripEvent;
    engine::Ref<Game::Camera2DResizer> m_camera2DResizer;

    // ---- State ----
    engine::Sequence m_bounceSequence;
    int32_t m_lastLimitedBoosterIndex = 0;
    // The camera travels or zooms to frame a station: the queue labels
    // follow it each frame until it settles.
    bool m_topUIisMoving = false;
    // The top bar's layout is run again only when something it depends on
    // changed: the station shown, the screen's size, the button row under it.
    bool m_topUILayoutDirty = false;
    bool m_queueUIPlaced = false;
    int m_queueUIScreenW = 0, m_queueUIScreenH = 0;
    bool m_queueUIBand = false;

    // ---- Operations ----
    void UpdateCoinsDisplay();
    void UpdatePendingCoinsDisplay() override;
    void UpdateLevel() override;
    void UpdateQueueUI();
    bool TopUIChanged();
    void FarmFocus();
    void OnFarmButtonClick(int32_t index);
    void FarmNav(int32_t delta);
    void NavButtonDisplay();
    void BoosterStarted(Boosters::BoosterType type);
    void BoosterEnded(Boosters::BoosterType type) override;
    void DisplayLimitedBooster() override;
    void OnClickTab(::Game::UI::TabButton::Tab tab);
    void OnUpgradeBought(UpgradeType type);
    void UpgradeButtonHold(bool isHolding);
    void MapButtonStartBouncing();
    void MapButtonStopBouncing();
    void OnCollectCoins();
    void OnOpenMission();
    void OnOpenSettings();
    void GoToMap();
    void OnUTCTimeUpdated();
    void CheckOfflineEarning();
    void OnCollectPopupClosed();
    bool OnBackAction() override;
    void UpdateTabs() {}
    void WarpBoosterReward(float) {}

    // Offline income for a time away, capped at 48 hours.
    static core::BigInteger OfflineGain(double secondsAway);
    // Camera framing of a station (position and target size) and the collect
    // effect scale, from its lane count.
    struct Framing {
        engine::Vec3 cameraPosition;
        float orthographicSize;
        float effectScale;
    };
    // The strip of screen the interface leaves to the road, as fractions of
    // the screen's height from its bottom: from the top of the collect
    // button to the bottom of the buttons' row under the top bar. The
    // defaults are the interface's on a screen of the design's shape.
    struct RoadBand {
        float bottom = 908.f / 1920.f;
        float top = 1356.f / 1920.f;
    };
    // What of a lane must stay in that strip, in world units: from under the
    // fever gauge to over the fever word, plus room for the queue label the
    // interface puts at the strip's top.
    static constexpr float kRoadFrameBottom = 2.3f;
    static constexpr float kRoadFrameHeight = 3.5f;
    static Framing FramingFor(int32_t farmIndex, int32_t laneCount, RoadBand band);
    static Framing FramingFor(int32_t farmIndex, int32_t laneCount);
    // The strip as the interface stands now.
    RoadBand CurrentRoadBand() const;

    // Seconds the camera takes to travel to another station (0: a cut).
    float m_travelDuration = 0.6f;

    // ---- Rewarded offers (boosters, limited offers, VIP, strip, upgrade videos) ----
    // A video asked for by one of them is out (one at a time).
    bool rewardedVideoStarted() const { return m_video.pending(); }
    Boosters::BoosterType m_clickedBoosterType = Boosters::BoosterType::AlienInvasion;
    bool m_isLimitedBonus = false;
    engine::Ref<UpgradeButton> m_clickedUpgradeButton;
    engine::Ref<::Game::Vehicle> m_clickedVehicle;
    void OnBoosterButtonClick(Boosters::BoosterType type, bool isLimited);
    void OnBoosterVideoEnd(AdsManagement::RewardedVideoEvent e);
    void ActivateBooster();
    void OnLimitedBoosterDisplayExpire();
    void OnVipClicked(::Game::Vehicle* vehicle);
    void OnVipVehicleVideoEnd(AdsManagement::RewardedVideoEvent e);
    void OnVipCollectCoins();
    void OnStripClicked();
    void OnStripVideoEnd(AdsManagement::RewardedVideoEvent e);
    void OnRewardedUpgradeButtonClick(UpgradeButton* button);
    void OnUpgradeVideoEnd(AdsManagement::RewardedVideoEvent e);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // Subscribes the rewarded offers' triggers (booster buttons and displays,
    // VIP vehicles, the strip, upgrade videos) for the panel's lifetime.
    void SubscribeRewardedOffers();
    // The common request of the offers: one video at a time; true when it went out.
    bool RequestRewardedVideo(void (MainPanel::*handler)(AdsManagement::RewardedVideoEvent));
    // Closes the processing overlay and clears the one-video guard.
    void FinishRewardedVideo();
    void RestartLimitedBoosterTimer();
    ::Game::UI::RewardedVideoRequest m_video{"MainPanel"};
    bool m_videoRewarded = false;

    Services m_services;
    void CheckBooster();
    void MapABSettings();
    void UpdateUIInfos();
    void UpdateXpBar();
    engine::SubscriptionBag m_subscriptions;
    engine::Subscription m_holdSubscription;
    engine::Tween m_fillTween;
    engine::Tween m_travelTween;
    bool m_focused = false;
};

}  // namespace Game::Scene::MainScene::UI
