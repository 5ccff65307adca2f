// The settings panel's VibrateButton.
#include "ui/VibrateButton.h"

#include "data/GameDatas.h"
#include "engine/fx/Haptics.h"
#include "game/VibrationManager.h"
#include "ui/Localization.h"

namespace Game::UI {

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

}  // namespace Game::UI
