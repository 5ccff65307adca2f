// Panel history, single active popup and back action of the interface manager.
#include "ui/AUIManager.h"

#include "crosspromo/CPDisplay.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/gfx/input/Input.h"
#include "ui/ASceneManager.h"
#include "ui/TypeName.h"

namespace Game::UI {

// Tracks which panel and popup of a scene are showing and decides what the back key does.
// Initialize has to fill the registries before anything is opened, because opening and closing
// look the type up there and throw if it is missing. Panels are switched directly, with
// previousPanels holding the types to return to. Popups work through events: showing or hiding one
// raises a static event, and SetActivePopup and OnPopupClosed update activePopup from it. Update
// passes the back key to Back, which deals with one layer per press.
void AUIManager::Awake() { Initialize(); }

void AUIManager::Initialize() {
    panels.clear();
    previousPanels.Clear();
    for (const auto& ref : m_panels) {
        AUIPanel* p = ref.get();
        if (!p) continue;
        // emplace leaves an existing entry alone and reports false, which is how a second panel of
        // the same type is caught.
        if (!panels.emplace(p->GetType(), engine::Ref<AUIPanel>(p)).second)
            throw UIManagerError(ShortTypeName(typeid(*this)) + " - Panel [" + ShortTypeName(p->GetType()) +
                                 "] is registered twice.");
        p->UIManager = this;
        p->gameObject()->SetActive(false);
    }
    popups.clear();
    for (const auto& ref : m_popups) {
        AUIPopup* p = ref.get();
        if (!p) continue;
        if (!popups.emplace(p->GetType(), engine::Ref<AUIPopup>(p)).second)
            throw UIManagerError(ShortTypeName(typeid(*this)) + " - Popup [" + ShortTypeName(p->GetType()) +
                                 "] is registered twice.");
        p->UIManager = this;
        p->gameObject()->SetActive(false);
    }
    // A repeated call finds the subscription still connected and keeps it; subscribing again would
    // handle each event twice.
    if (!m_openedSubscription.Connected())
        m_openedSubscription = AUIPopup::onPopupOpened.Subscribe([this](AUIPopup* p) { SetActivePopup(p); });
    if (!m_closedSubscription.Connected())
        m_closedSubscription = AUIPopup::onPopupClosed.Subscribe([this](AUIPopup* p) { OnPopupClosed(p); });
    canvas = GetComponent<engine::ui::Canvas>();
}

// Both events are static and can outlive the manager, and their handlers capture this, so they are
// dropped here.
void AUIManager::OnDestroy() {
    m_openedSubscription.Reset();
    m_closedSubscription.Reset();
}

void AUIManager::Update() {
    // A cross-promotion screen above the game takes the back key itself.
    if (engine::Input::GetBackKeyDown() && !SDKBundle::CPScreens::AnyOpen()) Back();
}

void AUIManager::SetSceneManager(Scene::ASceneManager* manager) { sceneManager = manager; }

void AUIManager::ThrowMissing(const char* what, std::type_index type) const {
    throw UIManagerError(ShortTypeName(typeid(*this)) + " - Do not have " + what + " [" + ShortTypeName(type) + "].");
}

// The lookup comes before any change, so a missing type throws with the state untouched. With A
// current, opening B by default hides A and pushes it; additive pushes A but leaves it visible;
// pushHistory false does neither. B becomes current in each case.
AUIPanel* AUIManager::OpenPanel(PanelType type, bool pushHistory, bool additive) {
    auto it = panels.find(type);
    if (it == panels.end() || !it->second) ThrowMissing("panel", type);
    AUIPanel* panel = it->second.get();
    if (AUIPanel* current = currentPanel.get()) {
        if (pushHistory && !additive) current->gameObject()->SetActive(false);
        if (pushHistory) previousPanels.Push(current->GetType());
    } else {
        rootPanel = panel;
    }
    panel->gameObject()->SetActive(true);
    currentPanel = panel;
    return panel;
}

// Shows a panel beside the current one; currentPanel and the history stay as they are, so Back
// does not act on it.
AUIPanel* AUIManager::OpenPanelAllTime(PanelType type) {
    auto it = panels.find(type);
    if (it == panels.end() || !it->second) ThrowMissing("panel", type);
    it->second->gameObject()->SetActive(true);
    return it->second.get();
}

void AUIManager::ClosePanel(PanelType type) {
    auto it = panels.find(type);
    if (it == panels.end() || !it->second) ThrowMissing("panel", type);
    AUIPanel* panel = it->second.get();
    if (previousPanels.Count() == 0 && panel == currentPanel.get()) {
        engine::log::Warning(ShortTypeName(typeid(*this)) + " - You attempting to close manually the root panel");
        return;
    }
    if (panel->gameObject()->activeSelf()) panel->gameObject()->SetActive(false);
    previousPanels.Remove(type);
}

void AUIManager::ReOpenPreviousPanel() {
    AUIPanel* current = currentPanel.get();
    if (!current || previousPanels.Count() == 0) return;
    // Closed before the pop: with history [A] and B current, popping first would empty the
    // history, and ClosePanel would then refuse B as the root panel.
    ClosePanel(current->GetType());
    const PanelType previous = previousPanels.Pop();
    auto it = panels.find(previous);
    if (it == panels.end() || !it->second) ThrowMissing("panel", previous);
    AUIPanel* panel = it->second.get();
    if (!panel->gameObject()->activeSelf()) panel->gameObject()->SetActive(true);
    currentPanel = panel;
}

// With the history gone, the next accepted back action goes to OnLeaveRootPanel instead of an
// earlier panel.
void AUIManager::SetCurrentPanelAsRoot() {
    previousPanels.Clear();
    rootPanel = currentPanel;
}

AUIPopup* AUIManager::OpenPopup(PopupType type) {
    auto it = popups.find(type);
    if (it == popups.end() || !it->second) ThrowMissing("popup", type);
    AUIPopup* popup = it->second.get();
    if (!popup->gameObject()->activeSelf()) popup->gameObject()->SetActive(true);
    return popup;
}

void AUIManager::ClosePopup(PopupType type) {
    auto it = popups.find(type);
    if (it == popups.end() || !it->second) ThrowMissing("popup", type);
    AUIPopup* popup = it->second.get();
    if (popup->gameObject()->activeSelf()) popup->Close();
    if (activePopup.get() == popup) activePopup.reset();
}

void AUIManager::CloseActivePopup(bool forceClose) {
    AUIPopup* popup = activePopup.get();
    if (!popup) return;
    if (!forceClose && !popup->IsClosable()) return;
    popup->Close();
    // The popup's close callback may have opened another popup, which is then the active one and
    // must not be cleared.
    if (activePopup.get() == popup) activePopup.reset();
}

void AUIManager::SetActivePopup(AUIPopup* popup) {
    bool ours = false;
    for (const auto& p : m_popups)
        if (p.get() == popup) ours = true;
    // The event is shared by all popups, so one that is not in this manager's list is ignored.
    if (!ours) return;
    AUIPopup* previous = activePopup.get();
    if (previous == popup) return;
    // The new one is recorded first so that the previous popup's closing
    // (which reaches OnPopupClosed) cannot clear it.
    activePopup = popup;
    if (previous) previous->Close();
}

// Unscaled time keeps the window at 0.3 real seconds whatever the game speed: after a close at
// 10.0, it is true at 10.2 and false at 10.4. The far negative start value keeps it false before
// the first close.
bool AUIManager::popupJustClosed() const { return engine::Time::unscaledTime() - m_lastPopupClosedAt < 0.3f; }

void AUIManager::OnPopupClosed(AUIPopup* popup) {
    // Only a popup the player saw: the registry hides all of them at start.
    if (popup && activePopup.get() == popup) m_lastPopupClosedAt = engine::Time::unscaledTime();
    // Cleared only after the time check above, which needs to see the popup still active. A popup
    // replaced by SetActivePopup is no longer active here, so it neither sets the time nor clears
    // its successor.
    if (activePopup.get() == popup) activePopup.reset();
    if (popup && popup->IsAlive() && popup->gameObject()->activeSelf()) popup->gameObject()->SetActive(false);
    if (AUIPanel* current = currentPanel.get(); current && !current->gameObject()->activeSelf())
        current->gameObject()->SetActive(true);
}

void AUIManager::OpenProcessingPopup(const std::string& message) {
    ProcessingPopup* p = m_processingPopup.get();
    if (!p) return;
    p->gameObject()->SetActive(true);
    p->message(message);
}

void AUIManager::CloseProcessingPopup() {
    if (ProcessingPopup* p = m_processingPopup.get()) p->gameObject()->SetActive(false);
}

bool AUIManager::isProcessingPopupOpen() const {
    ProcessingPopup* p = m_processingPopup.get();
    return p && p->gameObject()->activeSelf();
}

void AUIManager::Back() {
    if (isProcessingPopupOpen()) {
        CloseProcessingPopup();
        return;
    }
    // A popup that is not closable stays open but still uses up the press, so the panel beneath
    // does not react.
    if (activePopup) {
        CloseActivePopup(false);
        return;
    }
    AUIPanel* current = currentPanel.get();
    if (!current || !current->OnBackAction()) return;
    if (previousPanels.Count() > 0)
        OnBackPreviousPanel();
    else
        OnLeaveRootPanel();
}

void AUIManager::OnLeaveRootPanel() {
    if (Scene::ASceneManager* s = sceneManager.get()) s->OnQuit();
}

// Asks OnBackAction a second time after Back did, so an override runs twice in one press and
// should give the same answer both times.
void AUIManager::OnBackPreviousPanel() {
    AUIPanel* current = currentPanel.get();
    if (current && current->OnBackAction()) ReOpenPreviousPanel();
}

}  // namespace Game::UI
