// The world map panel and the station banner.
#include "ui/MapPanel.h"

#include "core/MathHelper.h"
#include "data/GameConfig.h"
#include "data/GameDatas.h"
#include "engine/core/Transform.h"
#include "engine/gfx/Screen.h"
#include "engine/gfx/render/Camera.h"
#include "ui/AUIManager.h"
#include "ui/MoneyText.h"

namespace Game::UI {

void MapPanel::Awake() {
    m_subscriptions += m_services.App().onCoinsChange().Subscribe([this] { UpdateCoinsDisplay(); });
    m_subscriptions += MapFarm::onFarmButtonClick.Subscribe([this](int32_t i) { OnFarmButtonClick(i); });
}

void MapPanel::Start() {
    AUIPanel::Start();
    if (auto* hint = m_scrollHint.get()) hint->SetActive(!m_services.datas().haveCompleteMapScroll());
    UpdateCoinsDisplay();
    m_isInitialized = true;
}

void MapPanel::OnEnable() {
    m_services.App().isMapPanelOpen(true);
    if (m_isInitialized) UpdateCoinsDisplay();
}

void MapPanel::OnDisable() {
    m_services.App().isMapPanelOpen(false);
    AUIPanel::OnDisable();
}

void MapPanel::OnDestroy() {
    m_subscriptions.Clear();
    AUIPanel::OnDestroy();
}

float MapPanel::scrollProgress() {
    engine::ui::ScrollRect* s = m_scrollRect.get();
    return s ? 1.0f - s->verticalNormalizedPosition() : 0.0f;
}

void MapPanel::Update() {
    GameDatas& d = m_services.datas();
    engine::ui::ScrollRect* s = m_scrollRect.get();
    if (d.haveCompleteMapScroll() || !s) return;
    // Only the player's own scrolling counts: before its first layout the
    // list reports a position it was never moved to.
    const bool moving = s->dragging() || s->velocity().y != 0;
    if (moving && scrollProgress() > m_nextTownValue) {
        d.haveCompleteMapScroll(true);
        if (auto* hint = m_scrollHint.get()) hint->SetActive(false);
    }
}

void MapPanel::UpdateCoinsDisplay() {
    if (auto* t = moneyText.get()) t->SetText(MoneyText(m_services.datas().coins(), 4, 3));
}

void MapPanel::OnFarmButtonClick(int32_t) {
    // With navigation buttons the map is not the way between stations.
    if (m_services.config().game.navigationButtons) return;
    if (!gameObject()->activeInHierarchy()) return;
    // Straight back to the main panel: a popup over it must not keep the map open.
    if (auto* m = UIManager.get()) m->OnBackPreviousPanel();
}

void StationBanner::Update() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const float h = static_cast<float>(engine::Screen::height());
    const float w = static_cast<float>(engine::Screen::width());
    if (h <= 0) return;
    transform().localScale = {2 * cam->orthographicSize * w / h, m_lenght, 0.1f};
}

}  // namespace Game::UI
