// `SettingsPanel`: the settings panel over the main panel, with the music
// and effects volume sliders and the language choice, all kept in the
// player's settings. Its buttons (vibration, privacy, fullscreen, sound,
// store) are components of their own.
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

}  // namespace Game::UI
