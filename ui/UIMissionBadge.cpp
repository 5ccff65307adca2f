// The mission button's counter.
#include "ui/UIMissionBadge.h"

#include <string>

namespace Game::UI {

void UIMissionBadge::Start() {
    m_missionButton = GetComponent<PushButton>();
    if (auto* pack = m_missions.get()) {
        m_subscription = pack->onClaimUpdate().Subscribe([this](int32_t n) { UpdateDisplay(n); });
        // Requested after subscribing, so that a count raised by this call already reaches
        // UpdateDisplay.
        pack->UpdateClaim();
    } else {
        UpdateDisplay(0);
    }
}

void UIMissionBadge::OnDestroy() { m_subscription.Reset(); }

void UIMissionBadge::UpdateDisplay(int32_t count) {
    m_count = count;
    const bool waiting = count > 0;
    if (auto* g = m_graphics.get()) g->SetActive(waiting);
    if (auto* t = m_counter.get()) t->SetText(std::to_string(count));
    // Written only when it changes, so going from 2 waiting rewards to 1 leaves the running bounce
    // alone.
    if (auto* b = m_missionButton.get(); b && b->isBouncing() != waiting) b->isBouncing(waiting);
}

}  // namespace Game::UI
