// The main scene's sound player: effects on the "Sfx" group, the music loop
// on "Music".
#include "engine/core/GameObject.h"
#include "scenes/builders/WorldScreens.h"
#include "ui/GameSounds.h"

namespace scenes::ui {

Game::UI::GameSounds* BuildGameSounds() {
    engine::GameObject* go = engine::GameObject::Create("GameSounds");
    auto* effects = go->AddComponent<engine::AudioSource>();
    effects->outputGroup = engine::AudioMixerGroup::Sfx;
    auto* music = go->AddComponent<engine::AudioSource>();
    music->outputGroup = engine::AudioMixerGroup::Music;
    music->loop = true;
    auto* sounds = go->AddComponent<Game::UI::GameSounds>();
    sounds->m_effects = effects;
    sounds->m_music = music;
    return sounds;
}

}  // namespace scenes::ui
