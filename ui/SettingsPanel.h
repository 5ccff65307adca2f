// The settings panel over the main panel and its widgets: the vibration
// toggle, on/off buttons (sound), the music and effects volume sliders and
// the language choice, all kept in the player's settings; the privacy
// button that asks for consent again; plus the store button that opens the
// game's store page.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/Language.h"
#include "data/Services.h"
#include "engine/core/Events.h"
#include "engine/gfx/render/SpriteRenderer.h"
#include "engine/gfx/ui/Image.h"
#include "engine/gfx/ui/Slider.h"
#include "engine/gfx/ui/Text.h"
#include "sdk/SDKBundleProtocol.h"
#include "ui/AUIPanel.h"
#include "ui/PushButton.h"

namespace Game::UI {

class SettingsPanel : public AUIPanel {
public:
    explicit SettingsPanel(Services services) : m_services(services) {}

    engine::Ref<engine::ui::Slider> m_musicSlider;
    engine::Ref<engine::ui::Slider> m_sfxSlider;
    // One button per language, indexed by `Language`.
    std::vector<engine::Ref<PushButton>> m_languageButtons;
    engine::Color m_languageColor{1, 1, 1, 1}, m_languageSelectedColor{0.25f, 0.42f, 0.77f, 1};
    engine::Color m_languageCaption{0.25f, 0.42f, 0.77f, 1}, m_languageSelectedCaption{1, 1, 1, 1};
    // Rebuilds the interface in the new language (the scene reloads it);
    // without one only the stored choice and the tables change.
    std::function<void()> onLanguageChanged;

    void OnMusicVolume(float value);
    void OnSfxVolume(float value);
    void ChooseLanguage(Types::Language language);
    void ShowLanguage();

    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void Save();
    Services m_services;
    engine::SubscriptionBag m_subscriptions;
};

// Vibration on/off: flips the setting and gives a feedback pulse when it
// turns on.
class VibrateButton : public engine::Component {
public:
    explicit VibrateButton(Services services) : m_services(services) {}
    engine::Sprite m_vibration, m_noVibration;
    engine::Ref<engine::ui::Image> m_image;
    engine::Ref<PushButton> m_pushButton;

    void OnVibrateButtonClick();
    void ShowState();
    void Start() override;
    void OnDestroy() override;

private:
    Services m_services;
    engine::Subscription m_click;
};

// Opens the consent popup again, so the player can agree or refuse later;
// the answer holds from then on and at every later start.
class PrivacyButton : public engine::Component, public SDKBundle::SDKBundleProtocol {
public:
    explicit PrivacyButton(Services services) : m_services(services) {}
    engine::Ref<PushButton> m_pushButton;

    void OnPrivacyButtonClick();
    void GDPRPopupAccepted() override;
    void GDPRPopupDeclined() override;
    void Start() override;
    void OnDestroy() override;

private:
    Services m_services;
    engine::Subscription m_click;
};

// Fullscreen on/off for the game's window (the F11 key does the same); the
// caption follows the window's state however it changed.
class FullscreenButton : public engine::Component {
public:
    engine::Ref<PushButton> m_pushButton;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ShowState(bool on);
    engine::Subscription m_click;
    int m_shown = -1;
};

// An icon-and-caption button that shows one of two states.
class UISettingsButton : public engine::Component {
public:
    engine::Sprite m_enabledImage, m_disableImage;
    std::string m_enableTooltip, m_disableTooltip;  // localization terms
    engine::Ref<PushButton> m_button;

    void SetState(bool enabled);
    void Awake() override;
};

// Sound on/off through a settings button.
class SoundButton : public engine::Component {
public:
    explicit SoundButton(Services services) : m_services(services) {}
    engine::Ref<UISettingsButton> m_settingsButton;
    void Start() override;
    void OnDestroy() override;

private:
    Services m_services;
    engine::Subscription m_click;
};

// Opens the game's page in the store ("storePageUrl" setting).
class RatingButton : public engine::Component {
public:
    engine::Ref<PushButton> m_button;
    std::string storePageUrl;
    void GoToStore();
    void Start() override;
    void OnDestroy() override;

private:
    engine::Subscription m_click;
};

}  // namespace Game::UI
