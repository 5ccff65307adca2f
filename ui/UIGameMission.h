// The widget of one mission: its description, the progress as value over
// target with a bar, the coin reward, and the claim button (usable once the
// mission is completed) or the claimed marker. The popup, the pack panel and
// the notice are all made of copies of it.
#pragma once

#include "data/Services.h"
#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/GameObject.h"
#include "engine/fx/Tween.h"
#include "engine/gfx/ui/CanvasGroup.h"
#include "engine/gfx/ui/Image.h"
#include "engine/gfx/ui/Text.h"
#include "missions/Mission.h"
#include "ui/PushButton.h"

namespace Game::UI {

class UIGameMission : public engine::Component {
public:
    explicit UIGameMission(Services services) : m_services(services) {}

    // ---- Set with the template ----
    engine::Ref<engine::ui::Text> m_descriptionText;
    engine::Ref<engine::ui::Text> m_completionText;
    engine::Ref<engine::ui::Text> m_coinGainText;
    engine::Ref<engine::GameObject> m_claimedMarker;
    engine::Ref<engine::GameObject> m_completion;
    engine::Ref<engine::ui::Image> completionBar;
    engine::Ref<PushButton> m_claimButton;
    // The card tinted by the completed look.
    engine::Ref<engine::ui::Image> m_background;
    bool m_showOnStart = false;

    Missions::Mission* mission() const { return m_mission; }
    void mission(Missions::Mission* value);
    bool completed() const { return m_completed; }
    void completed(bool value);
    // "In": shown (alpha 1) or hidden.
    bool isShown() const { return m_in; }

    void UpdateContent();
    void Show();
    void Hide(bool instant);
    void Claim();

    // The progress text of a value and target: "(12/50)".
    static std::string CompletionText(float value, float target);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Services m_services;
    Missions::Mission* m_mission = nullptr;
    engine::Ref<engine::ui::CanvasGroup> m_group;
    bool m_completed = false;
    bool m_in = false;
    engine::Subscription m_completedSubscription;
    engine::Subscription m_updatedSubscription;
    engine::Subscription m_claimSubscription;
    engine::Tween m_fade;
    void ShowClaimState();
};

}  // namespace Game::UI
