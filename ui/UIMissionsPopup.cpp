// The missions popup: reveal, pack reward, plain and video collect.
#include "ui/UIMissionsPopup.h"

#include "core/MathHelper.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/FXManager.h"
#include "ui/Localization.h"
#include "ui/MainSceneManager.h"
#include "ui/MainSceneUIManager.h"

namespace Game::UI {

using AdsManagement::RewardedVideoEvent;

namespace {
// Only the first {0} is replaced, and 3 is the length of that placeholder. "Pack {0}" with 4 gives
// "Pack 4"; a pattern without the placeholder comes back unchanged.
std::string Format(std::string pattern, int32_t n) {
    const auto at = pattern.find("{0}");
    if (at != std::string::npos) pattern.replace(at, 3, std::to_string(n));
    return pattern;
}
}  // namespace

MainSceneUIManager* UIMissionsPopup::ui() const { return dynamic_cast<MainSceneUIManager*>(UIManager.get()); }

// Null when the UI manager is missing or is of another type, so callers test the result before
// using it.
Scene::MainScene::MainSceneManager* UIMissionsPopup::sceneManager() const {
    MainSceneUIManager* m = ui();
    return m ? m->mainSceneManager() : nullptr;
}

// While no pack is set, m_initialized stays false and nothing is shown, so a later enable tries
// again. Once the widgets exist, every enable only replays the reveal.
void UIMissionsPopup::OnEnable() {
    AClosablePopup::OnEnable();
    // The widgets are built at the first opening: the scene sets the
    // template and the pack after adding the component.
    if (!m_initialized && m_currentMissions) {
        m_reveal.CreateMissions(m_uiGameMissionTemplate, m_missionsContainer.get(), m_currentMissions.get());
        m_initialized = true;
    }
    if (m_initialized) Show();
}

void UIMissionsPopup::Start() {
    AClosablePopup::Start();
    if (auto* pack = m_currentMissions.get()) {
        // The handlers capture this, so each subscription goes into the bag that OnDestroy clears.
        m_subscriptions += pack->onAssigned.Subscribe([this](Missions::CurrentMissionPack*) { UpdateContent(); });
        m_subscriptions += pack->onCompleted.Subscribe([this](Missions::CurrentMissionPack*) { UpdateContent(); });
        // Claims inside the popup change what the buttons may do.
        m_subscriptions += pack->onClaimUpdate().Subscribe([this](int32_t) { UpdateContent(); });
    }
    if (auto* b = m_collectCoinsButton.get()) m_subscriptions += b->onClick.Subscribe([this] { OnCollectCoins(); });
    if (auto* b = m_collectCoinsRewardButton.get())
        m_subscriptions += b->onClick.Subscribe([this] { OnCollectRewardedClick(); });
}

void UIMissionsPopup::OnDestroy() {
    m_subscriptions.Clear();
    AClosablePopup::OnDestroy();
}

void UIMissionsPopup::Update() { m_reveal.Tick(engine::Time::deltaTime(), engine::Time::unscaledDeltaTime()); }

// Runs at opening and again after a collect, so the pack that follows is revealed from the
// beginning. ResetDisplay comes first to stop a reveal still running and hide its widgets before
// Start begins a new one.
void UIMissionsPopup::Show() {
    m_services.Analytics().NewDesignEvent("mission_screen_open", true, true, false, true);
    ResetDisplay();
    UpdateContent();
    // On this path onShowEnd is not raised, since it fires only from the reveal's end callback.
    if (showsFinished()) return;  // nothing to reveal
    m_reveal.Start(m_timeBeforeShowMissions, m_intervalBetweenMissions, [this] {
        if (onShowEnd.Count() > 0) onShowEnd.Invoke();
    });
}

void UIMissionsPopup::ResetDisplay() { m_reveal.ResetDisplay(); }

bool UIMissionsPopup::rewardWaiting() const {
    Missions::CurrentMissionPack* pack = m_currentMissions.get();
    return pack && pack->CheckCompleted(false);
}

bool UIMissionsPopup::showsFinished() const {
    const Missions::CurrentMissionPack* pack = m_currentMissions.get();
    return pack && pack->finished();
}

// Called by Show and by each pack event, so it must be safe to repeat at any moment, even during a
// reveal or a video. Without a pack it leaves the display as it is.
void UIMissionsPopup::UpdateContent() {
    Missions::CurrentMissionPack* pack = m_currentMissions.get();
    if (!pack) return;
    // After the last pack the missions and the reward would read "Mission
    // 13", "(0/1)" and "$0" with buttons that do nothing: a message instead.
    const bool finished = pack->finished();
    for (const auto& part : m_packParts)
        if (auto* g = part.get()) g->SetActive(!finished);
    if (auto* g = m_finishedMessage.get()) {
        g->SetActive(finished);
        if (auto* t = g->GetComponent<engine::ui::Text>(); t && finished) t->SetText(Tr("missions.done"));
    }
    if (finished) {
        if (auto* t = m_headerText.get()) t->SetText(Tr("missions.doneHeader"));
        if (auto* t = m_coinGainText.get()) t->SetText("$0");
        // Turned off without asking whether a video is pending, because the early return skips the
        // check made further down.
        ToggleCollectButtons(false);
        return;
    }
    // Pack numbers count from zero: pack 0 is shown as 1.
    if (auto* t = m_headerText.get()) t->SetText(Format(Tr("missions.header"), pack->packNumber() + 1));
    m_reveal.UpdateMissions(pack);
    // While a video is out the buttons stay off whatever changes meanwhile.
    if (!m_video.pending()) ToggleCollectButtons(rewardWaiting());
    if (auto* t = m_coinGainText.get())
        t->SetText("$" + MathHelper::ConvertToEngineeringNotation(pack->coinGain(), 3, 3));
}

void UIMissionsPopup::ToggleCollectButtons(bool isActive) {
    if (auto* b = m_collectCoinsButton.get()) b->isInteractable(isActive);
    if (auto* b = m_collectCoinsRewardButton.get()) b->isInteractable(isActive);
}

// Tests the conditions again instead of relying on the button state, so a call with no reward
// waiting, or during a video, pays nothing.
void UIMissionsPopup::OnCollectCoins() {
    Missions::CurrentMissionPack* pack = m_currentMissions.get();
    if (!pack || m_video.pending() || !rewardWaiting()) return;
    if (FXManager* fx = FXManager::Instance()) fx->PlayMoney(false);
    // Copied before Claim, because afterwards the pack object describes the next pack and
    // coinGain() would give that one's reward.
    const core::BigInteger gain = pack->coinGain();
    // The next pack first: a second tap then finds no reward waiting.
    pack->Claim();
    m_services.App().AddCoins(gain);
    Show();
}

// Starts the video only; the coins are paid in OnCollectVideoEnd when the Rewarded event arrives.
void UIMissionsPopup::OnCollectRewardedClick() {
    if (m_video.pending() || !rewardWaiting()) return;
    auto* s = sceneManager();
    if (!s) return;
    // Off and cleared before asking: a video that pays inside the call must
    // find them so.
    ToggleCollectButtons(false);
    m_rewardedVideoRewarded = false;
    // A false result with nothing pending means no end event will follow to restore the buttons,
    // so they are restored here. Otherwise OnCollectVideoEnd does it.
    if (!m_video.Ask(*this, s, [this](RewardedVideoEvent e) { OnCollectVideoEnd(e); }) && !m_video.pending())
        ToggleCollectButtons(rewardWaiting());
}

void UIMissionsPopup::OnCollectVideoEnd(RewardedVideoEvent e) {
    Missions::CurrentMissionPack* pack = m_currentMissions.get();
    switch (e) {
        case RewardedVideoEvent::Rewarded: {
            // The flag blocks a second payment for one video, and the pending test drops a reward
            // that belongs to no open request. OnCollectRewardedClick clears the flag for the next
            // video.
            if (m_rewardedVideoRewarded || !m_video.pending()) return;  // a repeated reward pays nothing more
            m_rewardedVideoRewarded = true;
            // Settled before Show, whose UpdateContent leaves the buttons alone while a request is
            // pending.
            m_video.Settle();
            if (FXManager* fx = FXManager::Instance()) fx->PlayMoney(true);
            m_services.Analytics().NewDesignEvent("mission_collect", false, true, false, true);
            if (auto* s = sceneManager())
                s->RewardedEventSender(Scene::MainScene::MainSceneManager::RewardedType::COLLECT);
            if (MainSceneUIManager* m = ui()) m->CloseProcessingPopup();
            // Checked again because the pack may have changed while the video played; with no
            // completed pack nothing is claimed or added.
            if (pack && pack->CheckCompleted(false)) {
                // Three times the plain reward: a gain of 500 pays 1500. As in the plain collect,
                // it is read before Claim moves on.
                const core::BigInteger gain = pack->coinGain() * core::BigInteger(3);
                pack->Claim();
                m_services.App().AddCoins(gain);
            }
            Show();
            break;
        }
        case RewardedVideoEvent::Failed:
        case RewardedVideoEvent::Closed:
            // For Rewarded followed by Closed, the first event has already paid, settled and
            // redrawn the popup, so the second must change nothing.
            if (m_rewardedVideoRewarded) return;  // closed after the reward: already paid
            m_video.Settle();
            // No coins are paid here, but the reward still waits, so the player can try again or
            // collect it plainly.
            ToggleCollectButtons(rewardWaiting());
            if (MainSceneUIManager* m = ui()) m->CloseProcessingPopup();
            break;
        case RewardedVideoEvent::Opened: break;
    }
}

void UIMissionsPopup::OnClose() {
    m_services.Analytics().NewDesignEvent("mission_screen_closed", true, true, false, true);
    AClosablePopup::OnClose();
}

// There is no closing animation to wait for, so the end step runs directly.
void UIMissionsPopup::Hide() { Animation_OnHideEnd(); }

// The widgets are reset before listeners hear of the hiding, so they find the reveal already
// stopped.
void UIMissionsPopup::Animation_OnHideEnd() {
    ResetDisplay();
    if (onHideEnd.Count() > 0) onHideEnd.Invoke();
}

}  // namespace Game::UI
