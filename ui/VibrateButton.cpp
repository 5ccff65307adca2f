// The settings panel's VibrateButton.
#include "ui/VibrateButton.h"

#include "data/GameDatas.h"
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
    const bool on = m_services.datas().isVibrationActive();
    if (auto* img = m_image.get()) img->sprite = on ? m_vibration : m_noVibration;
    if (PushButton* b = m_pushButton.get()) b->text(Tr(on ? "settings.vibrationOn" : "settings.vibrationOff"));
}

}  // namespace Game::UI
