// Pages, star animation and answers of the rating dialog.
#include "ui/RatingPopup.h"

#include "data/GameDatas.h"
#include "engine/core/Transform.h"
#include "engine/fx/Ease.h"
#include "game/GameManager.h"

namespace Game::UI {

// Connects the buttons of two pages that lead to one of three answers: liking the game opens the
// rate page, and every other button closes the popup through Answer and calls the matching
// callback. OnEnable resets to the first page each time, and the back action answers for whichever
// page is showing. The callbacks are read at the click, so they may be set after Start.
void RatingPopup::Start() {
    if (auto* b = m_yesLikeButton.get()) m_subscriptions += b->onClick.Subscribe([this] { OpenRatePanel(); });
    if (auto* b = m_noLikeButton.get()) m_subscriptions += b->onClick.Subscribe([this] { Answer(onNegative); });
    if (auto* b = m_yesRateButton.get())
        m_subscriptions += b->onClick.Subscribe([this] {
            YesRateButtonPressed();
            Answer(onPositive);
        });
    if (auto* b = m_noRateButton.get()) m_subscriptions += b->onClick.Subscribe([this] { Answer(onNeutral); });
    // Assigned stars take precedence; otherwise the images directly under the top layout serve,
    // and their child order sets the order of the pops.
    if (m_stars.empty())
        if (engine::GameObject* top = m_topLayout.get())
            for (engine::Transform* child : top->transform().children())
                if (auto* img = child->gameObject()->GetComponent<engine::ui::Image>()) m_stars.emplace_back(img);
}

void RatingPopup::OnEnable() {
    AUIPopup::OnEnable();
    if (auto* g = m_likeLayout.get()) g->SetActive(true);
    if (auto* g = m_rateLayout.get()) g->SetActive(false);
    if (auto* p = m_likeParticles.get()) p->Play();
    GameDatas& d = m_services.datas();
    // Counts every showing, whatever the answer.
    d.rateboxShown(d.rateboxShown() + 1);
    if (GameManager* gm = GameManager::Instance()) gm->allowVip = false;
}

void RatingPopup::OnDisable() {
    if (GameManager* gm = GameManager::Instance()) gm->allowVip = true;
    seq.Complete();
    seq.Kill();
    AUIPopup::OnDisable();
}

void RatingPopup::OnDestroy() { m_subscriptions.Clear(); }

bool RatingPopup::onRatePage() const {
    const engine::GameObject* g = m_rateLayout.get();
    return g && g->activeSelf();
}

void RatingPopup::OpenRatePanel() {
    if (auto* g = m_likeLayout.get()) g->SetActive(false);
    if (auto* g = m_rateLayout.get()) g->SetActive(true);
    if (auto* p = m_likeParticles.get()) p->Stop();
    seq.Complete();
    seq.Kill();
    seq = engine::Sequence::Create().SetTarget(this);
    for (size_t i = 0; i < m_stars.size(); ++i) {
        engine::ui::Image* star = m_stars[i].get();
        if (!star) continue;
        // Stars start 0.05 s apart. Star 2 shrinks from 0.10 to 0.20 s and springs back until 1.70
        // s; with five stars the last ends at 1.80 s, and the pause makes each loop 2.80 s.
        const float at = static_cast<float>(i) * 0.05f;
        seq.Insert(at, engine::Tween::Scale(star->transform(), 0.0f, 0.1f));
        seq.Insert(at + 0.1f,
                   engine::Tween::Scale(star->transform(), 1.0f, 1.5f).SetEase(engine::Ease::OutElastic, 1.3f));
    }
    seq.AppendInterval(1.0f);
    seq.SetLoops(-1);
}

void RatingPopup::OnBackAction() {
    const engine::GameObject* like = m_likeLayout.get();
    if (like && like->activeSelf())
        Answer(onNegative);
    else if (onRatePage())
        Answer(onNeutral);
}

void RatingPopup::Answer(const std::function<void()>& answer) {
    // Closing first: the answer may open the store, which leaves the game.
    Close();
    // Calling an empty std::function throws, so an unset answer just closes the popup.
    if (answer) answer();
}

}  // namespace Game::UI
