// The pack panel: slides in when one of its game events is raised (the game
// starting, a level reached, a station bought), reveals the current pack's
// three missions and hides itself again after a few seconds. The game
// manager raises the level-up and city events again after every claim count
// change so missions re-read the state; the panel comes only when the level
// or the station count really moved, never over an open popup and not while
// the tutorial shows its hints (a move meanwhile shows once it is done).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/Callback.h"
#include "core/GameEventListener.h"
#include "data/Services.h"
#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/Template.h"
#include "engine/fx/Tween.h"
#include "engine/gfx/ui/CanvasGroup.h"
#include "engine/gfx/ui/Text.h"
#include "missions/CurrentMissionPack.h"
#include "ui/UIMissionsReveal.h"

namespace Game::UI {

class UIMissionsPack : public engine::Component {
public:
    explicit UIMissionsPack(Services services) : m_services(services) {}

    // ---- Set with the scene ----
    engine::Ref<Missions::CurrentMissionPack> m_currentMissions;
    engine::Template m_uiGameMissionTemplate;
    engine::Ref<engine::GameObject> m_missionsContainer;
    engine::Ref<engine::ui::Text> m_headerText;
    engine::Ref<engine::ui::Text> m_coinGainText;
    std::vector<Events::GameEventListener> m_raceStartEvents;
    float m_timeBeforeShowMissions = 0.5f;
    float m_intervalBetweenMissions = 0.5f;
    float m_timeBeforeHide = 5.f;
    // Where the panel rests when in, and how far above it waits when out.
    float m_slideDistance = 700.f;
    // Shown instead while a notice is up; the panel comes at a later event.
    std::function<bool()> noticeShowing;

    engine::Event<> onShowEnd;
    engine::Event<> onHideEnd;

    bool isIn() const { return m_in; }
    const std::vector<engine::Ref<UIGameMission>>& missions() const { return m_reveal.widgets; }

    void Show(bool andHide);
    void Hide();
    void UpdateContent();
    void ResetDisplay() { m_reveal.ResetDisplay(); }
    void Animation_OnShowEnd();
    void Animation_OnHideEnd();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    Services m_services;
    MissionsReveal m_reveal;
    engine::Ref<engine::ui::CanvasGroup> m_group;
    bool m_in = false;
    bool m_autoHide = false;
    float m_hideIn = -1;  // real seconds until the automatic hide, when counting
    float m_restY = 0;
    int32_t m_seenLevel = -1;
    int32_t m_seenStations = -1;
    // Missions of the pack shown completed when it last slid in: a level-up
    // or a new station brings it back only for a completion it has not shown.
    int32_t m_shownCompleted = -1;
    int32_t CompletedCount() const;
    Callback<> m_startHandler;
    engine::Subscription m_assigned;
    engine::Tween m_slide;
    bool m_built = false;
    void EnsureBuilt();
    void OnGameEvent();
    void Slide(bool in);
};

}  // namespace Game::UI
