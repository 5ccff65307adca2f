// `InterDisplayer`: the kit's full-screen interstitial: mute button once the
// video is prepared, close button a delay later; reports the impression when
// set up and turns a tap into the record's click tracking.
#pragma once

#include <functional>
#include <memory>

#include "crosspromo/AdsController.h"
#include "crosspromo/CPModel.h"
#include "engine/gfx/ui/Button.h"
#include "engine/gfx/ui/Image.h"

namespace SDKBundle {

class InterDisplayer : public AdsController {
public:
    engine::Ref<engine::ui::Button> closeBtn;
    engine::Ref<engine::ui::Button> muteButton;
    engine::Ref<engine::VideoPlayer> videoPlayer;
    // Shown instead of the speaker while the sound is off (optional).
    engine::Ref<engine::ui::Image> mutedIcon;
    bool withEndCard = false;
    float timeBeforeCloseBtn = 5.f;
    bool checkForCloseBtn = false;
    bool soundEnabled = true;

    void Init(std::shared_ptr<CPDisplayInterstitial> assetsInfos, bool withEndCard);
    void SetButtons(std::function<void()> action);
    void SetAllButton();
    void ShowMuteButton();
    void ManageSound();
    void CloseInter();
    // The video cannot play: the file is not offered again until it changes,
    // and the screen closes so the player is never left in front of it.
    void VideoFailed(const std::string& reason);

    void Update() override;

    const std::shared_ptr<CPDisplayInterstitial>& record() const { return m_record; }

private:
    engine::Routine CloseTimer();
    std::shared_ptr<CPDisplayInterstitial> m_record;
};

}  // namespace SDKBundle
