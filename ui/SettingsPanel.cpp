// The settings panel: volumes and language.
#include "ui/SettingsPanel.h"

#include "data/GameDatas.h"
#include "engine/core/GameObject.h"
#include "ui/Localization.h"

namespace Game::UI {

// Connects sliders and language buttons to the stored settings. Each change made by the player
// goes into the game data and is saved at once, while OnEnable copies the stored values back into
// the controls. Language buttons are matched by position, so their order must follow the enum's
// values.
void SettingsPanel::Start() {
    AUIPanel::Start();
    if (auto* s = m_musicSlider.get())
        m_subscriptions += s->onValueChanged.Subscribe([this](float v) { OnMusicVolume(v); });
    if (auto* s = m_sfxSlider.get())
        m_subscriptions += s->onValueChanged.Subscribe([this](float v) { OnSfxVolume(v); });
    for (size_t i = 0; i < m_languageButtons.size(); ++i) {
        if (PushButton* b = m_languageButtons[i].get()) {
            const auto language = static_cast<Types::Language>(i);
            m_subscriptions += b->onClick.Subscribe([this, language] { ChooseLanguage(language); });
        }
    }
    OnEnable();
}

void SettingsPanel::OnEnable() {
    GameDatas& d = m_services.datas();
    // Set without notifying, or merely opening the panel would run the volume handlers and save.
    if (auto* s = m_musicSlider.get()) s->SetValueWithoutNotify(d.musicVolume());
    if (auto* s = m_sfxSlider.get()) s->SetValueWithoutNotify(d.sfxVolume());
    ShowLanguage();
}

void SettingsPanel::OnDestroy() {
    m_subscriptions.Clear();
    AUIPanel::OnDestroy();
}

void SettingsPanel::Save() { m_services.App().SaveGameDatas(); }

void SettingsPanel::OnMusicVolume(float value) {
    m_services.datas().musicVolume(engine::Clamp01(value));
    Save();
}

void SettingsPanel::OnSfxVolume(float value) {
    m_services.datas().sfxVolume(engine::Clamp01(value));
    Save();
}

void SettingsPanel::ChooseLanguage(Types::Language language) {
    GameDatas& d = m_services.datas();
    // Choosing the current language again neither saves nor rebuilds the interface.
    if (d.language() == language) return;
    d.language(language);
    Save();
    ShowLanguage();
    // Comes last, after the choice is saved and shown, because the callback may rebuild the
    // interface this panel belongs to.
    if (onLanguageChanged) onLanguageChanged();
}

void SettingsPanel::ShowLanguage() {
    const auto current = static_cast<size_t>(m_services.datas().language());
    for (size_t i = 0; i < m_languageButtons.size(); ++i) {
        PushButton* b = m_languageButtons[i].get();
        // Empty entries are skipped but keep their index, so later buttons still match their
        // language.
        if (!b) continue;
        const bool selected = i == current;
        if (auto* img = b->GetComponent<engine::ui::Image>())
            img->color = selected ? m_languageSelectedColor : m_languageColor;
        b->textColor(selected ? m_languageSelectedCaption : m_languageCaption);
    }
}

}  // namespace Game::UI
