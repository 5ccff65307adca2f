// The world map: a panel over the main panel with one scrollable entry per
// station, the player's coins and a hint to scroll that goes for good once
// the player has scrolled to the next town. Choosing a station returns to the
// main panel, which travels there.
#pragma once

#include <cstdint>
#include <vector>

#include "data/Services.h"
#include "engine/core/Events.h"
#include "engine/core/GameObject.h"
#include "engine/gfx/ui/ScrollRect.h"
#include "engine/gfx/ui/Text.h"
#include "ui/AUIPanel.h"
#include "ui/MapFarm.h"

namespace Game::UI {

class MapPanel : public AUIPanel {
public:
    explicit MapPanel(Services services) : m_services(services) {}

    engine::Ref<engine::ui::Text> moneyText;
    engine::Ref<engine::ui::ScrollRect> m_scrollRect;
    engine::Ref<engine::GameObject> m_scrollHint;
    // Scroll progress (0 at the first station, 1 at the last) past which the
    // player has seen the next town.
    float m_nextTownValue = 0.12f;
    std::vector<engine::Ref<MapFarm>> m_farms;

    void UpdateCoinsDisplay();
    void OnFarmButtonClick(int32_t farmIndex);
    float scrollProgress();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    Services m_services;
    bool m_isInitialized = false;
    engine::SubscriptionBag m_subscriptions;
};

// Keeps the station banner as wide as the main camera's view.
class StationBanner : public engine::Component {
public:
    float m_lenght = 1;
    void Update() override;
};

}  // namespace Game::UI
