// The strip offer: after a delay a button offers doubled money for a
// rewarded video ("for 5 min"); while the doubling runs it may come back
// once as "add 15 min". A display shows the remaining time as mm:ss. The
// state lives in the player data, so it survives restarts; the main panel
// requests the video.
#pragma once

#include <string>

#include "data/Services.h"
#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/gfx/ui/Text.h"
#include "ui/PushButton.h"

namespace Game::Scene::MainScene::UI {

class Strip : public engine::Component {
public:
    explicit Strip(Services services) : m_services(services) {}
    static inline engine::Event<> onStripClicked;

    static constexpr float kOfferSeconds = 300;      // 5 minutes
    static constexpr float kExtensionSeconds = 900;  // 15 minutes

    // ---- Set with the scene ----
    engine::Ref<::Game::UI::PushButton> m_button;
    engine::Ref<engine::ui::Text> m_buttonText;
    engine::Ref<engine::GameObject> m_display;
    engine::Ref<engine::ui::Text> m_displayTimeText;

    // ---- State ----
    engine::RoutineHandle m_displayStripRoutine;
    bool m_hasRoutine = false;  // a routine was started and not cancelled since
    bool m_intialized = false;
    bool m_isActive = false;

    void OnClick();
    void OnStripVideoWatched(bool success);
    void DisplayStripTimer();
    // Minutes (at least two digits) and seconds, joined by ":"; 299.7 gives 04:59.
    static std::string FloatToTime(float timer);

    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Services m_services;
    engine::SubscriptionBag m_subscriptions;
    engine::Routine DisplayStripButtonRoutine(float time);
    void StartButtonRoutine(float time);
    void CancelButtonRoutine();
    void SetCaption(const char* term);
};

}  // namespace Game::Scene::MainScene::UI
