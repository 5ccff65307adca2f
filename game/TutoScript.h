// `TutoScript`: the first-play tutorial. A finger and a hint teach tapping the
// toll post and then collecting the pending coins; it runs until completed
// once, hides while a popup is open, and saves its completion.
#pragma once

#include <cstdint>
#include <string>

#include "data/Services.h"
#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/Object.h"
#include "engine/fx/Animator.h"
#include "engine/gfx/ui/Text.h"

namespace Game {

class TutoScript : public engine::Component {
public:
    explicit TutoScript(Services services) : m_services(services) {}
    static constexpr const char* kTapHint = "Tap toll post to speed up process !";
    static constexpr const char* kCollectHint = "Collect your profits";

    // ---- Set in the scene ----
    engine::Ref<engine::GameObject> m_fingerImage;
    engine::Ref<engine::GameObject> m_text;  // holds an engine::ui::Text
    engine::Ref<engine::Animator> m_animator;
    // The hints in the player's language (the scene sets them from its tables).
    std::string m_tapHint = kTapHint;
    std::string m_collectHint = kCollectHint;

    // ---- State ----
    bool onPause = false;
    bool m_isInitialized = false;
    bool m_isPopupActive = false;
    int32_t m_actualTutorialStep = 0;

    void onTap();
    void ShowAll(engine::Component* popup);
    void HideAll(engine::Component* popup);
    void OnPendingCoinsCollected();
    void Display();

    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    Services m_services;
    void SetHint(const char* text);

    engine::SubscriptionBag m_subscriptions;
    engine::Subscription m_coinsSubscription;
};

}  // namespace Game
