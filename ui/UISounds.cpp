// Single-instance click sound player.
#include "ui/UISounds.h"

#include "engine/core/GameObject.h"

namespace Game::UI {

void UISounds::Start() {
    if (UISounds* s = s_singleton.get(); s && s != this) {
        engine::Destroy(gameObject());
        return;
    }
    s_singleton = this;
}

void UISounds::PlayClickSound() {
    ++clickCount;
    UISounds* s = s_singleton.get();
    if (!s) return;
    if (engine::AudioSource* a = s->m_clicSound.get()) a->Play();
}

}  // namespace Game::UI
