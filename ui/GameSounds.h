// The game's sound: every effect and the music loop are asked for here and
// nowhere else. `ClipPlayer` loads the clips by their content names
// ("sounds/<name>.wav"), plays effects through the mixer's "Sfx" group and
// the music through "Music" (both under "Master", which the sound setting and
// the ads drive), and counts what it was asked to play. `GameSounds` is the
// scene's component that listens to the game's moments and asks the player.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "core/Callback.h"
#include "core/GameEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/Object.h"
#include "engine/fx/AudioClip.h"
#include "engine/fx/AudioSource.h"

namespace Game::UI {

// The effect and music names, as the content names their files.
namespace SoundName {
inline constexpr std::string_view Click = "click";
inline constexpr std::string_view Pay = "pay";
inline constexpr std::string_view Collect = "collect";
inline constexpr std::string_view LevelUp = "levelup";
inline constexpr std::string_view Upgrade = "upgrade";
inline constexpr std::string_view Unlock = "unlock";
inline constexpr std::string_view Fever = "fever";
inline constexpr std::string_view Popup = "popup";
inline constexpr std::string_view JackpotSpin = "jackpot_spin";
inline constexpr std::string_view BoosterStart = "booster_start";
inline constexpr std::string_view BoosterEnd = "booster_end";
inline constexpr std::string_view Music = "music";
}  // namespace SoundName

class ClipPlayer {
public:
    // Content path of a sound name.
    static std::string PathOf(std::string_view name);

    // Loads (once) and plays an effect through `effects`. A missing file is
    // logged once per name and then stays silent.
    void PlayEffect(std::string_view name, engine::AudioSource* effects);
    // Loads (once) the clip and starts it looping on `music`.
    void PlayMusic(std::string_view name, engine::AudioSource* music);

    // How often a name was asked for (heard or not).
    int playCount(std::string_view name) const;
    int totalPlays() const { return m_total; }
    const std::string& lastPlayed() const { return m_last; }

    std::shared_ptr<engine::AudioClip> Clip(std::string_view name);

private:
    std::map<std::string, std::shared_ptr<engine::AudioClip>, std::less<>> m_clips;  // null: missing
    std::map<std::string, int, std::less<>> m_counts;
    int m_total = 0;
    std::string m_last;
};

class GameSounds : public engine::Component {
public:
    // Sources of the scene: effects on the "Sfx" group, the loop on "Music".
    engine::Ref<engine::AudioSource> m_effects;
    engine::Ref<engine::AudioSource> m_music;
    // Payment event of the game manager (the one the missions count).
    engine::Ref<Events::GameEvent> m_vehiclePayEvent;

    static GameSounds* Main() { return s_main.get(); }
    // Plays an effect of the scene's player; nothing without a scene.
    static void PlayEffect(std::string_view name);

    ClipPlayer& player() { return m_player; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnVehiclePay() { Play(SoundName::Pay); }
    void Play(std::string_view name);
    void EnsureSources();

    ClipPlayer m_player;
    engine::SubscriptionBag m_subscriptions;
    Callback<> m_payListener;
    static inline engine::Ref<GameSounds> s_main;
};

}  // namespace Game::UI
