// One mission's widget: content, completed look, claim.
#include "ui/UIGameMission.h"

#include <cmath>
#include <cstdio>

#include "core/MathHelper.h"
#include "game/FXManager.h"
#include "ui/Localization.h"

namespace Game::UI {

namespace {
// Shows one mission and pays its reward. Setting the mission subscribes to its events and fills
// the texts; from then on its updates pass through UpdateContent, which refreshes the progress and
// hands the look to completed(). Claim marks the mission, pays the coins and swaps the button for
// the marker. The mission is held as a plain pointer and is not owned here, while Show and Hide
// share the single tween m_fade.
const engine::Color kOpenCard = engine::Color::White();
const engine::Color kDoneCard = engine::Color::FromHex("#E3F8EB");
}  // namespace

std::string UIGameMission::CompletionText(float value, float target) {
    // The value counts whole steps; the target is shown as the designer wrote it.
    const auto whole = static_cast<long long>(std::trunc(value));
    char t[32];
    // "%g" drops needless decimals: value 12.9 with target 50 gives "(12/50)".
    std::snprintf(t, sizeof t, "%g", static_cast<double>(target));
    return "(" + std::to_string(whole) + "/" + t + ")";
}

void UIGameMission::Awake() {
    // Show and Hide work through the group's alpha, so one is added when the template has none.
    m_group = GetComponent<engine::ui::CanvasGroup>();
    if (!m_group) m_group = gameObject()->AddComponent<engine::ui::CanvasGroup>();
}

void UIGameMission::Start() {
    if (auto* b = m_claimButton.get()) m_claimSubscription = b->onClick.Subscribe([this] { Claim(); });
    // A widget that Show has already brought in before its Start must not be hidden again, hence
    // the test of m_in.
    if (!m_showOnStart && !m_in) Hide(true);
}

void UIGameMission::OnDestroy() {
    m_claimSubscription.Reset();
    m_completedSubscription.Reset();
    m_updatedSubscription.Reset();
    m_fade.Kill();
    m_mission = nullptr;
}

void UIGameMission::mission(Missions::Mission* value) {
    // The old subscriptions go first, so a mission shown earlier can no longer refresh this
    // widget. A null mission ends here and leaves the texts as they were.
    m_completedSubscription.Reset();
    m_updatedSubscription.Reset();
    m_mission = value;
    if (!value) return;
    m_completedSubscription = value->onCompleted.Subscribe([this](Missions::Mission*) { UpdateContent(); });
    // The progress moves while the widget is on screen.
    m_updatedSubscription = value->onUpdated.Subscribe([this](Missions::Mission*) { UpdateContent(); });
    if (auto* t = m_descriptionText.get()) {
        // The table's text is the English one; the interface tables hold the
        // translations under the mission's name.
        const std::string term = "mission." + value->missionName();
        std::string text = Tr(term);
        // A term that comes back unchanged counts as having no translation.
        if (text == term) text = value->description();
        t->SetText(text);
    }
    if (auto* t = m_coinGainText.get())
        t->SetText("$" + MathHelper::ConvertToEngineeringNotation(value->coinGain(), 3, 3));
    ShowClaimState();
    UpdateContent();
}

void UIGameMission::ShowClaimState() {
    const bool claimed = m_mission && m_mission->claimed();
    if (auto* b = m_claimButton.get()) b->gameObject()->SetActive(!claimed);
    if (auto* m = m_claimedMarker.get()) m->SetActive(claimed);
}

void UIGameMission::UpdateContent() {
    const Missions::Mission* m = m_mission;
    if (!m) return;
    completed(m->completed());
    if (auto* t = m_completionText.get()) t->SetText(CompletionText(m->savedValue(), m->targetValue()));
    if (auto* bar = completionBar.get()) {
        const float target = m->targetValue();
        // A zero target leaves the bar empty instead of dividing by zero; 60 of 50 is clamped to a
        // full bar.
        bar->fillAmount = target != 0 ? engine::Clamp01(m->savedValue() / target) : 0.f;
    }
}

void UIGameMission::completed(bool value) {
    m_completed = value;
    if (auto* c = m_completion.get()) c->SetActive(!value);
    if (auto* bg = m_background.get()) bg->color = value ? kDoneCard : kOpenCard;
    if (auto* b = m_claimButton.get()) b->isInteractable(value);
}

void UIGameMission::Show() {
    m_in = true;
    // A fade-out still running would go on pulling the alpha down after it is set to 1.
    m_fade.Kill();
    if (auto* g = m_group.get()) g->alpha = 1;
    transform().localScale = {0.9f, 0.9f, 1};
    m_fade =
        engine::Tween::Scale(transform(), 1.f, 0.18f).SetEase(engine::Ease::OutBack).SetUpdate(true).SetTarget(this);
}

void UIGameMission::Hide(bool instant) {
    m_in = false;
    // This also stops a pop in progress; the scale stays where it was until the next Show sets it
    // anew.
    m_fade.Kill();
    engine::ui::CanvasGroup* g = m_group.get();
    if (!g) return;
    if (instant) {
        g->alpha = 0;
        return;
    }
    m_fade = engine::Tween::To<float>([g] { return g->alpha; }, [g](float a) { g->alpha = a; }, 0.f, 0.3f)
                 .SetUpdate(true)
                 .SetTarget(this);
}

void UIGameMission::Claim() {
    Missions::Mission* m = m_mission;
    // The button is usable only while the mission is completed and unclaimed;
    // the check keeps a stray call from paying twice.
    if (!m || !m->completed() || m->claimed()) return;
    m->claimed(true);
    // Reading the flag back means coins are paid only if the mission has taken the claim. Marking
    // before paying makes a repeated call stop at the check above.
    if (!m->claimed()) return;
    if (FXManager* fx = FXManager::Instance()) fx->PlayMoney(false);
    m_services.App().AddCoins(m->coinGain());
    ShowClaimState();
}

}  // namespace Game::UI
