// The scene's sound player and the moments it listens to.
#include "ui/GameSounds.h"

#include <filesystem>

#include "data/GameDatas.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "game/FXManager.h"
#include "game/GameManager.h"
#include "game/IMainPanel.h"
#include "game/Toll.h"
#include "ui/AUIPopup.h"
#include "ui/MapFarm.h"

namespace Game::UI {

// The name "click" becomes "sounds/click.wav", relative to the content folder.
std::string ClipPlayer::PathOf(std::string_view name) { return "sounds/" + std::string(name) + ".wav"; }

std::shared_ptr<engine::AudioClip> ClipPlayer::Clip(std::string_view name) {
    // A null entry counts as found, so a missing sound costs one file check and one warning, not
    // one per request.
    if (auto it = m_clips.find(name); it != m_clips.end()) return it->second;
    std::shared_ptr<engine::AudioClip> clip;
    const std::string path = PathOf(name);
    // With an error code the check does not throw on a file system error; the sound is then
    // treated as missing.
    std::error_code ec;
    // Asked for many times a second (every payment): a sound that is not
    // there is said once, then the game carries on silent.
    if (std::filesystem::is_regular_file(std::filesystem::path(engine::Paths::contentPath()) / path, ec)) {
        clip = engine::AudioClip::Load(path);
    } else {
        engine::log::Warning("Sound \"" + std::string(name) + "\" is missing (" + path + "); it stays silent");
    }
    // Stored even when null, which is what makes the lookup above remember a missing file.
    m_clips.emplace(std::string(name), clip);
    return clip;
}

int ClipPlayer::playCount(std::string_view name) const {
    // Looks the name up without inserting it, so asking about a sound that was never requested
    // leaves the counts unchanged.
    auto it = m_counts.find(name);
    return it == m_counts.end() ? 0 : it->second;
}

void ClipPlayer::PlayEffect(std::string_view name, engine::AudioSource* effects) {
    // Counted before the clip is looked up, so a request still counts when the file or the audio
    // source is missing.
    ++m_counts[std::string(name)];
    ++m_total;
    m_last = std::string(name);
    std::shared_ptr<engine::AudioClip> clip = Clip(name);
    if (clip && effects) effects->PlayOneShot(clip);
}

void ClipPlayer::PlayMusic(std::string_view name, engine::AudioSource* music) {
    ++m_counts[std::string(name)];
    ++m_total;
    m_last = std::string(name);
    // Streamed from its file: the loop is minutes long, tens of megabytes
    // decoded, and the first frame would wait for the decoding. Missing, it
    // is said the way a missing effect is.
    const std::string path = PathOf(name);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::path(engine::Paths::contentPath()) / path, ec)) {
        engine::log::Warning("Sound \"" + std::string(name) + "\" is missing (" + path + "); it stays silent");
        return;
    }
    std::shared_ptr<engine::AudioClip> clip = engine::AudioClip::LoadStreamed(path);
    if (!clip || !music) return;
    music->clip = clip;
    music->loop = true;
    music->Play();
}

void GameSounds::PlayEffect(std::string_view name) {
    if (GameSounds* s = Main()) s->Play(name);
}

void GameSounds::Play(std::string_view name) { m_player.PlayEffect(name, m_effects.get()); }

void GameSounds::Awake() {
    // The newest scene's player wins: a scene built again (a new language)
    // makes its own before the old one is gone.
    s_main = this;
}

void GameSounds::EnsureSources() {
    // A source that was already assigned keeps its own settings; the mixer group is set only on
    // one created here.
    if (!m_effects) {
        m_effects = gameObject()->AddComponent<engine::AudioSource>();
        m_effects->outputGroup = engine::AudioMixerGroup::Sfx;
    }
    if (!m_music) {
        m_music = gameObject()->AddComponent<engine::AudioSource>();
        m_music->outputGroup = engine::AudioMixerGroup::Music;
        m_music->loop = true;
    }
}

void GameSounds::Start() {
    EnsureSources();
    if (!m_vehiclePayEvent)
        if (GameManager* gm = GameManager::Instance()) m_vehiclePayEvent = gm->m_vehiclePayEvent;
    if (Events::GameEvent* e = m_vehiclePayEvent.get()) {
        m_payListener = Callback<>(this, &GameSounds::OnVehiclePay);
        e->AddListener(m_payListener);
    }
    m_subscriptions += FXManager::OnMoneyPlayed.Subscribe([this](bool) { Play(SoundName::Collect); });
    m_subscriptions += GameManager::OnLevelUp.Subscribe([this] { Play(SoundName::LevelUp); });
    m_subscriptions += IMainPanel::OnUpgrade.Subscribe([this](UpgradeType) { Play(SoundName::Upgrade); });
    m_subscriptions += MapFarm::OnFarmUnlocked.Subscribe([this](int32_t) { Play(SoundName::Unlock); });
    m_subscriptions += Toll::OnFeverStarted.Subscribe([this] { Play(SoundName::Fever); });
    m_subscriptions += AUIPopup::onPopupOpened.Subscribe([this](AUIPopup*) { Play(SoundName::Popup); });
    m_subscriptions +=
        GameDatas::OnBoosterTimeIncreased.Subscribe([this](Boosters::BoosterType) { Play(SoundName::BoosterStart); });
    m_subscriptions +=
        GameDatas::OnBoosterEnd.Subscribe([this](Boosters::BoosterType) { Play(SoundName::BoosterEnd); });
    m_player.PlayMusic(SoundName::Music, m_music.get());
}

void GameSounds::OnDestroy() {
    m_subscriptions.Clear();
    // The listener is empty if Start never ran or found no event, and then there is nothing to
    // remove.
    if (Events::GameEvent* e = m_vehiclePayEvent.get(); e && m_payListener) e->RemoveListener(m_payListener);
    // A newer scene may already have put its own player here; clearing it without the test would
    // silence that scene.
    if (s_main.get() == this) s_main = nullptr;
}

}  // namespace Game::UI
