// The kit's interstitial creative.
#include "crosspromo/InterDisplayer.h"

#include "crosspromo/CPFileManager.h"
#include "crosspromo/CPLog.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/gfx/input/Input.h"

namespace SDKBundle {

// Runs a full-screen video creative from set-up to teardown. Init hides both buttons, starts
// reading the video and reports the impression; when the read calls back, the mute button appears
// and a flag makes the next Update start the timer that brings the close button. A failed read,
// the close button and the back key all end in CloseInter, which destroys the whole screen. Click
// subscriptions collect in m_clicks, and the callbacks test their Ref to the displayer before
// using it.
void InterDisplayer::Init(std::shared_ptr<CPDisplayInterstitial> assetsInfos, bool pWithEndCard) {
    if (!assetsInfos) return;
    m_record = assetsInfos;
    withEndCard = pWithEndCard;
    if (closeBtn) closeBtn->gameObject()->SetActive(false);
    if (muteButton) muteButton->gameObject()->SetActive(false);
    CountAsOpen();
    engine::Ref<InterDisplayer> self(this);
    StartCoroutine(ReadVideo(
        videoPlayer, assetsInfos->Path, true,
        [self] {
            if (self) self->SetAllButton();
        },
        [self](const std::string& reason) {
            if (self) self->VideoFailed(reason);
        }));
    // The click callback holds the record weakly, so a button's subscription does not keep it
    // alive; a tap after the record is gone does nothing.
    std::weak_ptr<CPDisplayInterstitial> record = assetsInfos;
    SetButtons([record] {
        if (auto r = record.lock()) r->TrackClick();
    });
    assetsInfos->TrackImpression();
}

void InterDisplayer::SetButtons(std::function<void()> action) {
    auto* button = gameObject()->GetComponent<engine::ui::Button>();
    if (!button) button = gameObject()->AddComponent<engine::ui::Button>();
    m_clicks += button->onClick.Subscribe(std::move(action));
}

void InterDisplayer::SetAllButton() {
    checkForCloseBtn = true;
    ShowMuteButton();
}

void InterDisplayer::ShowMuteButton() {
    if (!muteButton) return;
    muteButton->gameObject()->SetActive(true);
    // Without the clear, a second call would stack another subscription, and one tap would toggle
    // the sound twice and change nothing.
    muteButton->onClick.Clear();
    engine::Ref<InterDisplayer> self(this);
    m_clicks += muteButton->onClick.Subscribe([self] {
        if (self) self->ManageSound();
    });
}

void InterDisplayer::ManageSound() {
    soundEnabled = !soundEnabled;
    if (engine::VideoPlayer* p = videoPlayer.get()) {
        // The audio source and the direct output of track 0 get the same state, so the toggle
        // holds whichever of the two carries the sound.
        if (engine::AudioSource* s = p->GetTargetAudioSource(0)) s->mute = !soundEnabled;
        p->SetDirectAudioMute(0, !soundEnabled);
    }
    if (mutedIcon) mutedIcon->gameObject()->SetActive(!soundEnabled);
    CPLog::Log(std::string("Inter Sound ") + (soundEnabled ? "enabled" : "disabled"));
}

void InterDisplayer::VideoFailed(const std::string& reason) {
    CPLog::LogWarning("Closing the interstitial: " + reason);
    if (m_record) m_record->ReportUnplayable();
    CloseInter();
}

void InterDisplayer::Update() {
    // The back key closes the screen whenever its close button is there.
    if (closeBtn && closeBtn->gameObject()->activeInHierarchy() && engine::Input::GetBackKeyDown()) {
        CloseInter();
        return;
    }
    if (!checkForCloseBtn) return;
    // Lowered before the coroutine starts, so one SetAllButton call gives one timer rather than a
    // new one each frame.
    checkForCloseBtn = false;
    StartCoroutine(CloseTimer());
}

engine::Routine InterDisplayer::CloseTimer() {
    co_await engine::WaitSeconds{timeBeforeCloseBtn};
    CPLog::Log("Showing CloseBtn");
    if (!closeBtn) co_return;
    closeBtn->gameObject()->SetActive(true);
    closeBtn->onClick.Clear();
    engine::Ref<InterDisplayer> self(this);
    m_clicks += closeBtn->onClick.Subscribe([self] {
        if (self) self->CloseInter();
    });
}

void InterDisplayer::CloseInter() {
    // The screen's root is the object the displayer was built on.
    engine::Transform* root = &transform();
    while (root->parent()) root = root->parent();
    engine::Destroy(root->gameObject());
}

}  // namespace SDKBundle
