// Building blocks of the sound generator: math that gives the same bits on
// every build (only + - * /, floor and ldexp, so no libm rounding or
// compile-time folding can change a sample), a seeded noise source, and
// voices rendered additively into a mono track.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace soundgen {

namespace dm {
constexpr double kPi = 3.14159265358979323846;
constexpr double kLn2 = 0.69314718055994530942;
double Sin2Pi(double turns);  // sin(2 pi turns)
double Exp(double x);
double Exp2(double x);
double MidiHz(double note);  // 69 = A4 = 440 Hz
}  // namespace dm

// xorshift32; the seed fixes every noise sample of a sound.
class Noise {
public:
    explicit Noise(uint32_t seed) : m_state(seed ? seed : 0x9e3779b9u) {}
    double Next();  // uniform in [-1, 1)

private:
    uint32_t m_state;
};

// One-pole low-pass; a high-pass is the input minus its low-pass.
class OnePole {
public:
    void SetCutoff(double hz, int rate);
    double LowPass(double x) { return m_y += m_a * (x - m_y); }
    double HighPass(double x) { return x - LowPass(x); }

private:
    double m_a = 1, m_y = 0;
};

// A mono buffer. A looping track wraps whatever rings past its end back to
// its start, so the file loops without a seam.
struct Track {
    int rate = 22050;
    bool loop = false;
    std::vector<double> s;

    Track(int sampleRate, double seconds, bool looping);
    double seconds() const { return static_cast<double>(s.size()) / rate; }
    void Add(long i, double v);
};

// A pitched note: additive partials, optional phase modulation for bell and
// mallet colours, pitch glide, vibrato and tremolo, under an envelope of
// raised-cosine attack, exponential decay and a linear release after
// `length` seconds.
struct Voice {
    double start = 0;
    double length = 0.2;
    double attack = 0.003;
    double decay = 0;  // time constant in seconds; 0 holds the level
    double release = 0.05;
    double freq = 440;
    double glideSemis = 0, glideTime = 0;
    double vibratoHz = 0, vibratoSemis = 0;
    double tremoloHz = 0, tremoloDepth = 0;
    double amp = 0.5;
    double fmRatio = 0, fmIndex = 0, fmDecay = 0;             // index in radians, fading with fmDecay
    std::vector<std::pair<double, double>> partials{{1, 1}};  // (frequency multiple, level)
};
void Render(Track& t, const Voice& v);

// Filtered noise with the same envelope; the band's edges may sweep from
// their start to their end value over the sound.
struct NoiseHit {
    double start = 0;
    double length = 0.05;
    double attack = 0.001;
    double decay = 0;
    double release = 0.02;
    double amp = 0.3;
    double lowHz = 100, lowHzEnd = -1;     // high-pass edge
    double highHz = 8000, highHzEnd = -1;  // low-pass edge
    uint32_t seed = 1;
};
void Render(Track& t, const NoiseHit& n);

// Final steps of every sound: a 20 Hz high-pass so no offset reaches the
// speaker, fades at the edges of a one-shot, and scaling to `peak` of full
// scale. Returns the 16-bit samples.
std::vector<int16_t> Finish(Track& t, double peak);

}  // namespace soundgen
