// The game's sounds, each rendered from its recipe in Sounds.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

struct Sound {
    std::string name;  // file stem under content/sounds
    int rate = 22050;
    bool loop = false;
    std::vector<int16_t> samples;  // mono
};

// Every sound, in a fixed order; the same bits on every call.
std::vector<Sound> RenderAll();

// A 16-bit mono PCM WAV file.
std::vector<uint8_t> EncodeWav(const Sound& s);

}  // namespace soundgen
