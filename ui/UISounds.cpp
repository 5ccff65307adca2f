// Single-instance click sound player.
#include "ui/UISounds.h"

#include "engine/core/GameObject.h"
#include "ui/GameSounds.h"

namespace Game::UI {

void UISounds::Start() {
    if (UISounds* s = s_singleton.get(); s && s != this) {
        engine::Destroy(gameObject());
        return;
    }
    s_singleton = this;
}

void UISounds::PlayClickSound() {
    ++clickCount();
    UISounds* s = s_singleton.get();
    if (s)
        if (engine::AudioSource* a = s->m_clicSound.get(); a && a->clip) {
            a->Play();
            return;
        }
    // Without a click source of its own the scene's sound player clicks.
    GameSounds::PlayEffect(SoundName::Click);
}

}  // namespace Game::UI
