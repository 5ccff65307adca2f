// The settings panel's SoundButton.
#include "ui/SoundButton.h"

#include "data/GameDatas.h"

namespace Game::UI {

// Shows the stored sound flag on the settings button, and on each click flips the flag, saves it
// and shows the result.
void SoundButton::Start() {
    UISettingsButton* s = m_settingsButton.get();
    if (!s) return;
    s->SetState(m_services.datas().isSoundActive());
    if (PushButton* b = s->m_button.get())
        m_click = b->onClick.Subscribe([this] {
            GameDatas& d = m_services.datas();
            d.isSoundActive(!d.isSoundActive());
            m_services.App().SaveGameDatas();
            // Looked up again at the click, as the button may have gone since Start.
            if (UISettingsButton* sb = m_settingsButton.get()) sb->SetState(d.isSoundActive());
        });
}

void SoundButton::OnDestroy() { m_click.Reset(); }

}  // namespace Game::UI
