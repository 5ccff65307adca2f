// The settings panel and its widgets.
#include "ui/SettingsPanel.h"

#include "data/GameDatas.h"
#include "data/Settings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/fx/Haptics.h"
#include "engine/gfx/Graphics.h"
#include "engine/net/UrlOpener.h"
#include "game/VibrationManager.h"
#include "sdk/SDKBundleManager.h"
#include "ui/Localization.h"

namespace Game::UI {

// ---- Panel ----

void SettingsPanel::Start() {
    AUIPanel::Start();
    if (auto* s = m_musicSlider.get()) m_subscriptions += s->onValueChanged.Subscribe([this](float v) { OnMusicVolume(v); });
    if (auto* s = m_sfxSlider.get()) m_subscriptions += s->onValueChanged.Subscribe([this](float v) { OnSfxVolume(v); });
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
    if (d.language() == language) return;
    d.language(language);
    Save();
    ShowLanguage();
    if (onLanguageChanged) onLanguageChanged();
}

void SettingsPanel::ShowLanguage() {
    const auto current = static_cast<size_t>(m_services.datas().language());
    for (size_t i = 0; i < m_languageButtons.size(); ++i) {
        PushButton* b = m_languageButtons[i].get();
        if (!b) continue;
        const bool selected = i == current;
        if (auto* img = b->GetComponent<engine::ui::Image>()) img->color = selected ? m_languageSelectedColor : m_languageColor;
        b->textColor(selected ? m_languageSelectedCaption : m_languageCaption);
    }
}

// ---- Vibration ----

void VibrateButton::Start() {
    if (PushButton* b = m_pushButton.get()) m_click = b->onClick.Subscribe([this] { OnVibrateButtonClick(); });
    ShowState();
}

void VibrateButton::OnDestroy() { m_click.Reset(); }

void VibrateButton::OnVibrateButtonClick() {
    GameDatas& d = m_services.datas();
    d.isVibrationActive(!d.isVibrationActive());
    // Vibrates only when the new setting is on: switching on is felt.
    VibrationManager::Vibrate(d, VibrationManager::Force::Medium);
    m_services.App().SaveGameDatas();
    ShowState();
}

void VibrateButton::ShowState() {
    // Without a rumble device the switch would promise what nothing does;
    // the stored choice stays for a machine that has one.
    const bool usable = engine::Haptics::available();
    const bool on = usable && m_services.datas().isVibrationActive();
    if (auto* img = m_image.get()) img->sprite = on ? m_vibration : m_noVibration;
    if (PushButton* b = m_pushButton.get()) {
        b->text(Tr(!usable ? "settings.vibrationNone" : on ? "settings.vibrationOn" : "settings.vibrationOff"));
        b->SetInteractable(usable);
    }
}

// ---- Privacy ----

void PrivacyButton::Start() {
    if (PushButton* b = m_pushButton.get()) m_click = b->onClick.Subscribe([this] { OnPrivacyButtonClick(); });
}

void PrivacyButton::OnDestroy() { m_click.Reset(); }

void PrivacyButton::OnPrivacyButtonClick() {
    SDKBundle::SDKBundleManager* bundle = SDKBundle::SDKBundleManager::Instance();
    if (!bundle) {
        engine::log::Warning("Settings : no SDK bundle, the privacy choice cannot be changed");
        return;
    }
    // The bundle tells this button the answer; it stores the refusal or
    // agreement itself and restarts or stops the services.
    bundle->SetProtocol(this);
    bundle->ShowGDPR();
}

void PrivacyButton::GDPRPopupAccepted() {
    m_services.datas().haveGDPRConsent(true);
    m_services.App().SaveGameDatas();
}

void PrivacyButton::GDPRPopupDeclined() {
    m_services.datas().haveGDPRConsent(false);
    m_services.App().SaveGameDatas();
}

// ---- Fullscreen ----

namespace {
bool WindowFullscreen() { return engine::Graphics::initialized() && engine::Graphics::Get().fullscreen(); }
}  // namespace

void FullscreenButton::Start() {
    if (PushButton* b = m_pushButton.get()) {
        m_click = b->onClick.Subscribe([] {
            if (engine::Graphics::initialized()) engine::Graphics::Get().SetFullscreen(!WindowFullscreen());
        });
    }
    ShowState(WindowFullscreen());
}

void FullscreenButton::Update() {
    const bool on = WindowFullscreen();
    if (m_shown != int(on)) ShowState(on);
}

void FullscreenButton::OnDestroy() { m_click.Reset(); }

void FullscreenButton::ShowState(bool on) {
    m_shown = int(on);
    if (PushButton* b = m_pushButton.get()) b->text(Tr(on ? "settings.fullscreenOn" : "settings.fullscreenOff"));
}

// ---- Two-state button ----

void UISettingsButton::Awake() {
    if (!m_button) m_button = GetComponent<PushButton>();
}

void UISettingsButton::SetState(bool enabled) {
    PushButton* b = m_button.get();
    if (!b) return;
    b->icon(enabled ? m_enabledImage : m_disableImage);
    b->text(Tr(enabled ? m_enableTooltip : m_disableTooltip));
}

// ---- Sound ----

void SoundButton::Start() {
    UISettingsButton* s = m_settingsButton.get();
    if (!s) return;
    s->SetState(m_services.datas().isSoundActive());
    if (PushButton* b = s->m_button.get())
        m_click = b->onClick.Subscribe([this] {
            GameDatas& d = m_services.datas();
            d.isSoundActive(!d.isSoundActive());
            m_services.App().SaveGameDatas();
            if (UISettingsButton* sb = m_settingsButton.get()) sb->SetState(d.isSoundActive());
        });
}

void SoundButton::OnDestroy() { m_click.Reset(); }

// ---- Store ----

void RatingButton::Start() {
    if (storePageUrl.empty() && Settings::IsRegistered("storePageUrl")) storePageUrl = Settings::GetString("storePageUrl");
    if (PushButton* b = m_button.get()) {
        m_click = b->onClick.Subscribe([this] { GoToStore(); });
        // Without a store page the button could only do nothing: not shown.
        if (storePageUrl.empty()) b->gameObject()->SetActive(false);
    }
}

void RatingButton::OnDestroy() { m_click.Reset(); }

void RatingButton::GoToStore() {
    // An empty or refused address is the system's to handle: nothing opens.
    if (storePageUrl.empty()) {
        engine::log::Warning("RatingButton: no store page address set");
        return;
    }
    engine::UrlOpener::Open(storePageUrl);
}

}  // namespace Game::UI
