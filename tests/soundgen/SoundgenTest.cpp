// The sound generator rebuilds content/sounds byte for byte, and every sound
// there is a clean 16-bit mono WAV that the engine loads and plays.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "engine/core/Paths.h"
#include "engine/fx/AudioClip.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Runs the sound generator into a scratch folder and compares its output with the committed
// sounds, then measures those sounds directly and through the engine. One table names the sounds
// and drives both checks, so adding or removing a sound means changing the table too. WAV bytes
// are parsed by hand here, which keeps the measurements independent of the engine's loader.
const fs::path kSounds = fs::path(TOLLWAY_CONTENT_DIR) / "sounds";

struct Expected {
    const char* name;
    double minSeconds, maxSeconds;
    bool loop;
};
// What the game plays: one-shots short enough not to pile up, the jackpot
// spin a few seconds, and a music loop long enough not to tire.
const Expected kSoundsExpected[] = {
    {"click", 0.02, 0.12, false},       {"pay", 0.1, 0.4, false},         {"collect", 0.3, 1.2, false},
    {"levelup", 0.6, 2.0, false},       {"upgrade", 0.2, 1.0, false},     {"unlock", 0.6, 2.5, false},
    {"fever", 0.5, 2.0, false},         {"popup", 0.08, 0.4, false},      {"jackpot_spin", 2.0, 5.0, false},
    {"booster_start", 0.4, 1.5, false}, {"booster_end", 0.3, 1.5, false}, {"music", 120.0, 150.0, true},
};

// A file that cannot be opened gives an empty vector, which the callers turn into a failure.
std::vector<char> ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Little-endian, read from the top byte down: 22 56 00 00 in hex gives 0x5622, which is 22050. The
// caller must make sure that four bytes exist at the offset.
uint32_t U32(const std::vector<char>& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + static_cast<size_t>(i)]);
    return v;
}
uint16_t U16(const std::vector<char>& b, size_t at) {
    // Without the uint8_t casts a byte of 0x80 or more would sign-extend and overwrite the other
    // half.
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}

struct Wav {
    int rate = 0, channels = 0, bits = 0, format = 0;
    std::vector<int16_t> samples;
};

// The generator writes the canonical 44-byte header; anything else is a
// regression too.
bool ParseWav(const std::vector<char>& b, Wav& w) {
    // The size test comes first because the reads below reach up to byte 43.
    if (b.size() < 44 || std::string(b.data(), 4) != "RIFF" || std::string(b.data() + 8, 8) != "WAVEfmt " ||
        std::string(b.data() + 36, 4) != "data")
        return false;
    w.format = U16(b, 20);
    w.channels = U16(b, 22);
    w.rate = static_cast<int>(U32(b, 24));
    w.bits = U16(b, 34);
    const uint32_t bytes = U32(b, 40);
    // Both length fields must agree with the file: 1000 data bytes mean a 1044-byte file and a
    // RIFF size of 1036. An extra chunk after the data fails here.
    if (bytes + 44 != b.size() || U32(b, 4) != 36 + bytes) return false;
    w.samples.resize(bytes / 2);
    for (size_t i = 0; i < w.samples.size(); ++i) w.samples[i] = static_cast<int16_t>(U16(b, 44 + 2 * i));
    return true;
}

// The largest jump between neighbouring samples that 99 % of the sound stays
// under: what "no audible seam" is measured against.
int TypicalStep(const int16_t* s, size_t n, size_t stride) {
    std::vector<int> steps;
    // Interleaved channels need a stride equal to the channel count: with 2, s[2] is compared with
    // s[0], so left is never measured against right.
    for (size_t i = stride; i < n; i += stride) steps.push_back(std::abs(s[i] - s[i - stride]));
    std::sort(steps.begin(), steps.end());
    // With 200 steps this picks index 198, leaving out the single largest jump.
    return steps.empty() ? 0 : steps[steps.size() * 99 / 100];
}

int RunSoundgen(const std::vector<std::string>& args) {
    return testsupport::RunProgram(TOLLWAY_SOUNDGEN, args).exitCode;
}

class SoundgenTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("tollway_soundgen_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        content = engine::Paths::contentPath();
    }
    void TearDown() override {
        engine::AudioClip::ClearCache();
        engine::Paths::SetContentPath(content);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    std::string content;  // the content folder before the test
};

std::set<std::string> WavNames(const fs::path& d) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(d))
        if (e.path().extension() == ".wav") names.insert(e.path().stem().string());
    return names;
}

TEST_F(SoundgenTest, RebuildsEveryCommittedSoundByteForByte) {
    ASSERT_EQ(RunSoundgen({dir.string()}), 0);
    std::set<std::string> expected;
    for (const auto& e : kSoundsExpected) expected.insert(e.name);
    EXPECT_EQ(WavNames(dir), expected);
    EXPECT_EQ(WavNames(kSounds), expected);
    for (const auto& name : expected) {
        SCOPED_TRACE(name);
        const auto fresh = ReadAll(dir / (name + ".wav"));
        const auto committed = ReadAll(kSounds / (name + ".wav"));
        ASSERT_FALSE(fresh.empty());
        EXPECT_TRUE(fresh == committed) << "content/sounds is stale: run tollway_soundgen content/sounds";
    }
}

TEST_F(SoundgenTest, RefusesBadUsageAndReportsAnUnwritableFolder) {
    EXPECT_EQ(RunSoundgen({}), 2);
    EXPECT_EQ(RunSoundgen({"a", "b"}), 2);
    fs::create_directories(dir);
    std::ofstream(dir / "taken") << "x";
    EXPECT_EQ(RunSoundgen({(dir / "taken").string()}), 1);  // a file where the folder should be
}

TEST_F(SoundgenTest, EverySoundIsCleanAndLoadsThroughTheEngine) {
    engine::Paths::SetContentPath(TOLLWAY_CONTENT_DIR);
    size_t totalBytes = 0;
    for (const auto& e : kSoundsExpected) {
        SCOPED_TRACE(e.name);
        const auto bytes = ReadAll(kSounds / (std::string(e.name) + ".wav"));
        totalBytes += bytes.size();
        Wav w;
        ASSERT_TRUE(ParseWav(bytes, w));
        EXPECT_EQ(w.format, 1);
        EXPECT_EQ(w.channels, 1);
        EXPECT_EQ(w.bits, 16);
        EXPECT_EQ(w.rate, 22050);
        const size_t n = w.samples.size();
        ASSERT_GT(n, 100u);
        const double seconds = static_cast<double>(n) / w.rate;
        EXPECT_GE(seconds, e.minSeconds);
        EXPECT_LE(seconds, e.maxSeconds);

        int peak = 0;
        double sum = 0;
        for (int16_t v : w.samples) {
            peak = std::max(peak, std::abs(static_cast<int>(v)));
            sum += v;
        }
        EXPECT_LT(peak, 32000) << "headroom below full scale";  // about -0.2 dBFS
        EXPECT_GT(peak, 3300) << "loud enough to be heard";     // about -20 dBFS
        EXPECT_LT(std::fabs(sum / static_cast<double>(n) / 32768.0), 0.001) << "offset";
        const int step = TypicalStep(w.samples.data(), n, 1);
        if (e.loop) {
            EXPECT_LE(std::abs(w.samples.front() - w.samples.back()), step) << "seam where the loop wraps";
        } else {
            EXPECT_LE(std::abs(w.samples.front()), 64) << "starts with a click";
            EXPECT_LE(std::abs(w.samples.back()), 64) << "ends with a click";
        }

        auto clip = engine::AudioClip::Load(std::string("sounds/") + e.name + ".wav");
        ASSERT_NE(clip, nullptr);
        ASSERT_NE(clip->chunk(), nullptr) << "the dummy driver opens a device, so the sound decodes";
        EXPECT_NEAR(clip->length(), seconds, 0.01);
        if (e.loop) {
            // What the device plays is the clip converted to its own rate and
            // channels; the wrap must stay smooth after that conversion too.
            int freq = 0, channels = 0;
            Uint16 format = 0;
            ASSERT_NE(Mix_QuerySpec(&freq, &format, &channels), 0);
            ASSERT_EQ(format, AUDIO_S16SYS);
            const auto* s = reinterpret_cast<const int16_t*>(clip->chunk()->abuf);
            const size_t count = clip->chunk()->alen / 2;
            const size_t stride = static_cast<size_t>(channels);
            EXPECT_LE(std::abs(s[0] - s[count - stride]), TypicalStep(s, count, stride)) << "seam in the played loop";
        }
    }
    // Two minutes of music at the effects' rate is most of it.
    EXPECT_LT(totalBytes, 6u * 1024 * 1024);
}

}  // namespace
