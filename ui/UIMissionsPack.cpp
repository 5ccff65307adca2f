// The pack panel: slide in, reveal, hide after a while.
#include "ui/UIMissionsPack.h"

#include "core/MathHelper.h"
#include "data/GameDatas.h"
#include "engine/core/Time.h"
#include "engine/gfx/ui/RectTransform.h"
#include "ui/Localization.h"

namespace Game::UI {

// Slides a panel of mission widgets in from above its resting place, reveals them and can send it
// back after a wait. A bound game event reaches OnGameEvent, which decides whether there is news;
// Show then leads through Slide to Animation_OnShowEnd, the reveal and the countdown that Update
// runs until Hide. Awake has to come before OnEnable, which binds the handler made here.
// EnsureBuilt must precede any use of the resting position or the widgets, so Start and Show both
// call it.
void UIMissionsPack::Awake() {
    m_group = GetComponent<engine::ui::CanvasGroup>();
    if (!m_group) m_group = gameObject()->AddComponent<engine::ui::CanvasGroup>();
    m_group->alpha = 0;
    m_startHandler = Callback<>([this] { OnGameEvent(); });
}

void UIMissionsPack::Start() {
    EnsureBuilt();
    UpdateContent();
}

void UIMissionsPack::EnsureBuilt() {
    if (m_built) return;
    // The work is done once: a second pass would take the already raised position for the resting
    // one and lift the panel further.
    m_built = true;
    // The scene places the panel where it rests; it waits above that.
    if (auto* r = engine::ui::RectTransform::Of(gameObject())) {
        m_restY = r->anchoredPosition.y;
        r->anchoredPosition.y = m_restY + m_slideDistance;
    }
    m_reveal.CreateMissions(m_uiGameMissionTemplate, m_missionsContainer.get(), m_currentMissions.get());
}

void UIMissionsPack::OnEnable() {
    if (auto* g = m_group.get()) g->alpha = 0;
    m_in = false;
    if (auto* pack = m_currentMissions.get())
        m_assigned = pack->onAssigned.Subscribe([this](Missions::CurrentMissionPack*) {
            m_shownCompleted = -1;  // a new pack: its first completion is news
            UpdateContent();
        });
    for (auto& l : m_raceStartEvents) l.Bind(m_startHandler);
}

void UIMissionsPack::OnDisable() {
    m_assigned.Reset();
    // Uses the same m_startHandler that OnEnable bound, which is why the handler is kept as a
    // member.
    for (auto& l : m_raceStartEvents) l.Unbind(m_startHandler);
}

void UIMissionsPack::OnDestroy() {
    OnDisable();
    m_slide.Kill();
}

void UIMissionsPack::OnGameEvent() {
    const GameDatas& d = m_services.datas();
    const int32_t level = d.level();
    const int32_t stations = d.UnlockedFarmCount();
    // An event counts only if the level or the number of stations differs from the last one
    // accepted.
    const bool moved = level != m_seenLevel || stations != m_seenStations;
    if (!moved) return;
    Missions::CurrentMissionPack* pack = m_currentMissions.get();
    // No pack left, or a popup over the scene: nothing to slide in.
    if (!pack || !pack->active()) return;
    if (m_services.popups && m_services.popups->IsSomePopupOpened()) return;
    // The first minutes belong to the tutorial's hints, which the panel would cover.
    if (!d.haveCompleteTutorial()) return;
    if (noticeShowing && noticeShowing()) return;
    // Stored only after the checks above have passed, so an event turned away by a popup, the
    // tutorial or a notice leaves the change pending for the next event.
    m_seenLevel = level;
    m_seenStations = stations;
    // The panel returns only with more completed missions than at its last showing: after a
    // showing with 2, it stays out at 2 and slides in at 3.
    if (CompletedCount() <= m_shownCompleted) return;
    m_reveal.UpdateMissions(pack);
    Show(true);
}

int32_t UIMissionsPack::CompletedCount() const {
    const Missions::CurrentMissionPack* pack = m_currentMissions.get();
    if (!pack) return 0;
    int32_t n = 0;
    // Empty slots of the pack are skipped, so they never count as completed.
    for (int32_t i = 0; i < Missions::MissionPack::kMissionCount; ++i)
        if (const Missions::Mission* m = (*pack)[i]; m && m->completed()) ++n;
    return n;
}

void UIMissionsPack::Show(bool andHide) {
    // Recorded for every showing, also one not started by a game event, so the same completions do
    // not bring the panel in again.
    m_shownCompleted = CompletedCount();
    EnsureBuilt();
    ResetDisplay();
    UpdateContent();
    m_autoHide = andHide;
    // Drops a countdown left from an earlier showing, which would otherwise hide the panel too
    // soon.
    m_hideIn = -1;
    if (auto* g = m_group.get()) g->alpha = 1;
    Slide(true);
}

void UIMissionsPack::Hide() { Slide(false); }

void UIMissionsPack::Slide(bool in) {
    const bool wasIn = m_in;
    m_in = in;
    m_slide.Kill();
    auto* r = engine::ui::RectTransform::Of(gameObject());
    if (!r) return;
    const float to = in ? m_restY : m_restY + m_slideDistance;
    if (!in && !wasIn) return;
    // The tween starts from the current height, so a panel called back while sliding out turns
    // round where it is without a jump.
    m_slide = engine::Tween::To<float>([r] { return r->anchoredPosition.y; },
                                       [r](float y) { r->anchoredPosition.y = y; }, to, 0.35f)
                  .SetEase(in ? engine::Ease::OutBack : engine::Ease::InCubic)
                  .SetUpdate(true)
                  .SetTarget(this)
                  .OnComplete([this, in] {
                      if (in)
                          Animation_OnShowEnd();
                      else
                          Animation_OnHideEnd();
                  });
}

void UIMissionsPack::Animation_OnShowEnd() {
    // The reveal waits for the end of the slide. The hide countdown starts only in its callback,
    // so the time the widgets take to appear does not shorten the time to read them.
    m_reveal.Start(m_timeBeforeShowMissions, m_intervalBetweenMissions, [this] {
        if (onShowEnd.Count() > 0) onShowEnd.Invoke();
        if (m_autoHide) m_hideIn = m_timeBeforeHide;
    });
}

void UIMissionsPack::Animation_OnHideEnd() {
    ResetDisplay();
    if (auto* g = m_group.get()) g->alpha = 0;
    if (onHideEnd.Count() > 0) onHideEnd.Invoke();
}

void UIMissionsPack::Update() {
    // The reveal is given both scaled and unscaled time, while the hide countdown below uses
    // unscaled time only.
    m_reveal.Tick(engine::Time::deltaTime(), engine::Time::unscaledDeltaTime());
    // A negative m_hideIn means no countdown. Crossing zero makes it negative, so Hide is called
    // once for each countdown.
    if (m_hideIn >= 0) {
        m_hideIn -= engine::Time::unscaledDeltaTime();
        if (m_hideIn < 0) Hide();
    }
}

void UIMissionsPack::UpdateContent() {
    Missions::CurrentMissionPack* pack = m_currentMissions.get();
    if (!pack) return;
    std::string header = Tr("missions.packHeader");
    // Pack numbers count from 0 and are shown from 1: pack 0 reads as 1. A header without the
    // placeholder is left as it is.
    if (const auto at = header.find("{0}"); at != std::string::npos)
        header.replace(at, 3, std::to_string(pack->packNumber() + 1));
    if (auto* t = m_headerText.get()) t->SetText(header);
    if (auto* t = m_coinGainText.get())
        t->SetText("$" + MathHelper::ConvertToEngineeringNotation(pack->coinGain(), 3, 3));
    m_reveal.UpdateMissions(pack);
}

}  // namespace Game::UI
