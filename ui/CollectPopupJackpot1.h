// The collect popup with the jackpot gauge: a full gauge offers a jackpot
// spin for a rewarded video instead of the bar.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/gfx/ui/Image.h"
#include "ui/CollectPopup.h"

namespace Game::UI {

class CollectPopupJackpot1 : public CollectPopup {
public:
    using CollectPopup::CollectPopup;
    engine::Ref<engine::ui::Image> m_jackpotProgressBar;
    engine::Ref<engine::GameObject> m_jackpotProgressFrame;  // the bar's frame
    engine::Ref<PushButton> m_jackpotButton;

    void Start() override;
    void SetValue(const core::BigInteger& value) override;
    void ToggleCollectButtons(bool isActive) override;
    void OnJackpotClick();
    void OnJackpotVideoEnd(AdsManagement::RewardedVideoEvent e);
};

}  // namespace Game::UI
