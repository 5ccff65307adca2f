// The game's rating dialog, shown by the rating prompt: a first page asking
// whether the player likes the game, then a page asking for a rating with
// stars that pop one after the other. The prompt's answers come back through
// the three adapter callbacks (positive: rate; negative: not liked; neutral:
// later). VIP vehicles cannot be tapped while it is shown.
#pragma once

#include <functional>
#include <vector>

#include "data/Services.h"
#include "engine/core/Events.h"
#include "engine/core/GameObject.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/Tween.h"
#include "engine/gfx/ui/Image.h"
#include "ui/AUIPopup.h"
#include "ui/PushButton.h"

namespace Game::UI {

class RatingPopup : public AUIPopup {
public:
    explicit RatingPopup(Services services) : m_services(services) {}

    engine::Ref<engine::GameObject> m_likeLayout;
    engine::Ref<PushButton> m_yesLikeButton, m_noLikeButton;
    engine::Ref<engine::ParticleSystem> m_likeParticles;
    engine::Ref<engine::GameObject> m_topLayout;
    std::vector<engine::Ref<engine::ui::Image>> m_stars;
    engine::Ref<engine::GameObject> m_rateLayout;
    engine::Ref<PushButton> m_yesRateButton, m_noRateButton;
    engine::Sequence seq;

    // The rating prompt's dialog adapter.
    std::function<void()> onPositive, onNegative, onNeutral;

    bool onRatePage() const;
    void OpenRatePanel();
    void OnBackAction();
    void YesRateButtonPressed() {}

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Answer(const std::function<void()>& answer);
    Services m_services;
    engine::SubscriptionBag m_subscriptions;
};

}  // namespace Game::UI
