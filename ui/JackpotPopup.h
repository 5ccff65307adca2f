// The jackpot spin: a lever is pulled, a column of multiplier labels scrolls
// past the machine's window and stops on the prize, the lights blink faster
// while it spins, and the collect pays the pending coins of the collect that
// opened it times the prize's multiplier. Only the collect resets the
// jackpot gauge; closing the popup before it pays nothing.
#pragma once

#include <vector>

#include "core/BigInteger.h"
#include "core/GameEvent.h"
#include "data/GameConfig.h"
#include "data/Services.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"
#include "engine/fx/Animator.h"
#include "engine/fx/Tween.h"
#include "engine/gfx/ui/Image.h"
#include "engine/gfx/ui/LayoutElement.h"
#include "engine/gfx/ui/RectTransform.h"
#include "engine/gfx/ui/Text.h"
#include "ui/AClosablePopup.h"
#include "ui/MultiplierText.h"
#include "ui/PushButton.h"
#include "ui/UiParticles.h"

namespace Game::UI {

class JackpotPopup : public AClosablePopup {
public:
    explicit JackpotPopup(Services services) : m_services(services) {}
    static constexpr int kLabelCount = 50;
    static constexpr int kPreviousPrizeLabel = 1;
    static constexpr int kPrizeLabel = 48;

    // ---- Set with the scene ----
    engine::Ref<PushButton> m_collectButton;
    // Raised when the prize is paid: a spin's collect is a collect too.
    engine::Ref<Events::GameEvent> m_collectEvent;
    engine::Ref<engine::ui::RectTransform> m_panelContainer;
    engine::Ref<engine::ui::RectTransform> m_sunBurst;
    float m_jackpotAnimDuration = 3.5f;
    engine::Template m_multiplierPrefab;  // builds a MultiplierText; empty: one final text instead
    engine::Color m_blueMultiplierBackgroundColor{0.36f, 0.55f, 0.94f, 1};
    engine::Color m_greenMultiplierBackgroundColor{0.2f, 0.77f, 0.44f, 1};
    engine::Ref<engine::ui::RectTransform> m_jackpotStick, m_jackpotBall;
    engine::Ref<engine::ui::RectTransform> m_jackpotContainer;
    engine::Ref<engine::ui::RectTransform> m_multiplierTextContainer;
    // The height of the machine's window: the column comes to rest with its
    // last window-full showing, the prize label in the middle.
    float m_windowHeight = 142;
    engine::Ref<UiParticles> m_duringJackpotParticles, m_jackpotExplosion;
    engine::Ref<engine::ui::Text> m_finalJackpotMultiplier;
    engine::Ref<engine::ui::Text> m_gainText;
    engine::Ref<engine::ui::Image> m_endJackpotImage;
    std::vector<engine::Ref<engine::Animator>> m_leftLightsAnim, m_rightLightsAnim;

    // ---- State ----
    engine::Color m_endJackpotImageBaseColor;
    core::BigInteger m_coinGain;
    bool m_hasPlayedJackpot = false;
    bool m_hasCollected = false;
    bool m_rewardedVideoRewarded = false;  // not used by the flow
    bool m_prizeDrawn = false;             // this opening's prize is known

    const JackpotGain& jackpotGain() const { return m_jackpotGain; }
    void jackpotGain(const JackpotGain& gain);
    void SetLastEarnedCoin(const core::BigInteger& value);
    JackpotGain GetJackpotGain();
    void OnCollectClick();
    // True once the prize is shown and the collect button is up.
    bool readyToCollect() const { return m_ended; }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Services m_services;
    JackpotGain m_jackpotGain;
    engine::Subscription m_collectSubscription;
    engine::RoutineHandle m_columnRoutine, m_endRoutine;
    engine::Tween m_sunTween, m_shake, m_scroll, m_finalPunch, m_gainPunch, m_buttonTween, m_flash, m_panelTween;
    engine::Sequence m_lever;
    bool m_ended = false;
    bool m_started = false;
    float m_ballBaseY = 0;

    engine::Routine BuildColumn();
    engine::Routine EndRoutine();
    void LaunchJackpot();
    void JackpotEnd();
    void ForEachLight(const std::function<void(engine::Animator&, int)>& fn);
    void KillTweens();
    void SpinSunBurst();
};

}  // namespace Game::UI
