// `GameAssets`: the shared assets the application manager owns for the whole
// run; for now the audio mixer whose "Master", "Music" and "Sfx" parameters
// the settings and the ads drive.
#pragma once

#include "engine/fx/AudioMixer.h"

namespace Game {

class GameAssets {
public:
    GameAssets() : audioMixer(&engine::AudioMixer::Main()) {}
    engine::AudioMixer* audioMixer;
};

}  // namespace Game
