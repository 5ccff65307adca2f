// Base of a scene's interface manager: owns the scene's panels and popups by
// type, keeps the history of panels for the back action, keeps at most one
// popup open, shows the processing overlay while an ad loads, and reads the
// back key every frame.
#pragma once

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "core/GameEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/Object.h"
#include "engine/gfx/ui/Canvas.h"
#include "ui/AUIPanel.h"
#include "ui/AUIPopup.h"
#include "ui/ProcessingPopup.h"

namespace Game::Scene {
class ASceneManager;
}

namespace Game::UI {

// Opening or closing a panel or popup type the scene did not register.
class UIManagerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AUIManager : public engine::Component {
public:
    // A list-backed stack: the back history of panel types.
    template <class T>
    class Stack {
    public:
        void Push(T item) { m_list.push_back(std::move(item)); }
        T Pop() {
            if (m_list.empty()) throw std::out_of_range("Stack is empty");
            T last = std::move(m_list.back());
            m_list.pop_back();
            return last;
        }
        const T& Peek() const {
            if (m_list.empty()) throw std::out_of_range("Stack is empty");
            return m_list.back();
        }
        // Removes the first occurrence anywhere in the stack.
        bool Remove(const T& item) {
            auto it = std::find(m_list.begin(), m_list.end(), item);
            if (it == m_list.end()) return false;
            m_list.erase(it);
            return true;
        }
        void Clear() { m_list.clear(); }
        int Count() const { return static_cast<int>(m_list.size()); }
        const T& operator[](size_t i) const { return m_list.at(i); }
        auto begin() const { return m_list.begin(); }
        auto end() const { return m_list.end(); }

    private:
        std::vector<T> m_list;
    };

    using PanelType = std::type_index;
    using PopupType = std::type_index;

    // ---- Set with the scene ----
    std::vector<engine::Ref<AUIPanel>> m_panels;
    std::vector<engine::Ref<AUIPopup>> m_popups;
    engine::Ref<ProcessingPopup> m_processingPopup;
    engine::Ref<Events::GameEvent> m_rvColect_Event;
    engine::Ref<Events::GameEvent> m_jackpotEvent;

    // ---- State ----
    engine::Ref<Scene::ASceneManager> sceneManager;
    std::map<PanelType, engine::Ref<AUIPanel>> panels;
    Stack<PanelType> previousPanels;
    engine::Ref<AUIPanel> currentPanel;
    engine::Ref<AUIPanel> rootPanel;
    std::map<PopupType, engine::Ref<AUIPopup>> popups;
    engine::Ref<AUIPopup> activePopup;
    engine::Ref<engine::ui::Canvas> canvas;
    // A popup closed a moment ago: a second tap of a double tap on its
    // button would land on whatever stands under it (the collect button
    // lies under the popups' lower buttons).
    bool popupJustClosed() const;

    // Builds the registries from m_panels / m_popups and hides every panel and
    // popup. Runs on creation; a scene builder that fills the lists after
    // adding the component calls it again. A type registered twice throws.
    void Initialize();

    void SetSceneManager(Scene::ASceneManager* manager);

    AUIPanel* OpenPanel(PanelType type, bool pushHistory = true, bool additive = false);
    AUIPanel* OpenPanel(AUIPanel* panel, bool pushHistory = true, bool additive = false) {
        return OpenPanel(panel->GetType(), pushHistory, additive);
    }
    template <class T>
    T* OpenPanel(bool pushHistory = true, bool additive = false) {
        return static_cast<T*>(OpenPanel(std::type_index(typeid(T)), pushHistory, additive));
    }
    AUIPanel* OpenPanelAllTime(PanelType type);
    void ClosePanel(PanelType type);
    template <class T>
    void ClosePanel() {
        ClosePanel(std::type_index(typeid(T)));
    }
    void ReOpenPreviousPanel();
    void SetCurrentPanelAsRoot();
    template <class T>
    T* GetPanel() const {
        auto it = panels.find(std::type_index(typeid(T)));
        return it == panels.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    AUIPopup* OpenPopup(PopupType type);
    AUIPopup* OpenPopup(AUIPopup* popup) { return OpenPopup(popup->GetType()); }
    template <class T>
    T* OpenPopup() {
        return static_cast<T*>(OpenPopup(std::type_index(typeid(T))));
    }
    void ClosePopup(PopupType type);
    template <class T>
    void ClosePopup() {
        ClosePopup(std::type_index(typeid(T)));
    }
    template <class T>
    T* GetPopup() const {
        auto it = popups.find(std::type_index(typeid(T)));
        return it == popups.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    AUIPopup* GetActivePopup() const { return activePopup.get(); }
    void CloseActivePopup(bool forceClose);

    void OpenProcessingPopup(const std::string& message);
    void CloseProcessingPopup();
    bool isProcessingPopupOpen() const;

    void Back();
    virtual void OnLeaveRootPanel();
    virtual void OnBackPreviousPanel();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

protected:
    void SetActivePopup(AUIPopup* popup);
    void OnPopupClosed(AUIPopup* popup);
    [[noreturn]] void ThrowMissing(const char* what, std::type_index type) const;

    engine::Subscription m_openedSubscription;
    engine::Subscription m_closedSubscription;
    float m_lastPopupClosedAt = -1e9f;
};

}  // namespace Game::UI
