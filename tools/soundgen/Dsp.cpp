// Deterministic math, noise, filters and voice rendering.
#include "tools/soundgen/Dsp.h"

#include <cmath>

namespace soundgen {
namespace dm {

// Folds the angle into a quarter turn either side of zero, then sums the sine series up to the
// x^19 term; the fold keeps x within pi/2, where so few terms suffice. For 0.4 turns, t becomes
// 0.5 - 0.4 = 0.1, which has the same sine, about 0.588.
double Sin2Pi(double turns) {
    double t = turns - std::floor(turns);  // [0, 1)
    if (t >= 0.5) t -= 1.0;                // [-0.5, 0.5)
    if (t > 0.25)
        t = 0.5 - t;
    else if (t < -0.25)
        t = -0.5 - t;  // [-0.25, 0.25]: sin is odd and mirrors there
    const double x = 2.0 * kPi * t;
    const double x2 = x * x;
    double term = x, sum = x;
    for (int n = 1; n <= 9; ++n) {
        term *= -x2 / static_cast<double>((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

// Splits x into k * ln2 + r, sums the series for the small r and lets ldexp multiply by 2^k
// exactly. For x = 1, k is 1 and r about 0.307; the series gives 1.359, and doubling it gives
// 2.718.
double Exp(double x) {
    if (x < -700) return 0;
    const double k = std::floor(x / kLn2 + 0.5);
    const double r = x - k * kLn2;  // |r| <= ln2 / 2
    double term = 1, sum = 1;
    for (int n = 1; n < 20; ++n) {
        term *= r / n;
        sum += term;
    }
    return std::ldexp(sum, static_cast<int>(k));
}

double Exp2(double x) { return Exp(x * kLn2); }

double MidiHz(double note) { return 440.0 * Exp2((note - 69.0) / 12.0); }

}  // namespace dm

// The state must never be zero, because shifts and xors would keep it there; the constructor
// replaces a zero seed for that reason.
double Noise::Next() {
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return static_cast<double>(m_state) / 2147483648.0 - 1.0;
}

// Changes only the coefficient and leaves the filter's memory alone, so a sweep can call this in
// the middle of a sound without a jump.
void OnePole::SetCutoff(double hz, int rate) {
    const double nyquist = rate * 0.5;
    if (hz > nyquist) hz = nyquist;
    m_a = 1.0 - dm::Exp(-2.0 * dm::kPi * hz / rate);
}

Track::Track(int sampleRate, double seconds, bool looping) : rate(sampleRate), loop(looping) {
    s.assign(static_cast<size_t>(std::floor(seconds * sampleRate + 0.5)), 0.0);
}

void Track::Add(long i, double v) {
    const long n = static_cast<long>(s.size());
    // An empty track would otherwise divide by zero in the wrap below.
    if (n == 0) return;
    if (loop) {
        i %= n;
        // The remainder of a negative index is negative in C++, so it is moved up by one length:
        // with n = 100, -3 becomes 97.
        if (i < 0) i += n;
    } else if (i < 0 || i >= n) {
        return;
    }
    s[static_cast<size_t>(i)] += v;
}

namespace {

// Envelope level at time `t` of a sound whose release starts at `length`.
// Decay runs by a per-sample factor, so the caller keeps it.
double Shape(double t, double attack, double length, double release) {
    double g = 1;
    // The quarter-turn offset turns the sine into a cosine, so the gain rises from 0 through 0.5
    // at half the attack to 1 at its end.
    if (attack > 0 && t < attack) g = 0.5 - 0.5 * dm::Sin2Pi(0.25 + 0.5 * t / attack);
    if (t > length) g *= release > 0 ? 1.0 - (t - length) / release : 0.0;
    return g < 0 ? 0 : g;
}

double Sweep(double from, double to, double progress) {
    // A negative end value means the edge does not sweep.
    if (to < 0) return from;
    return from + (to - from) * progress;
}

}  // namespace

void Render(Track& t, const Voice& v) {
    const double rate = t.rate;
    const long first = static_cast<long>(std::floor(v.start * rate + 0.5));
    const long count = static_cast<long>(std::floor((v.length + v.release) * rate + 0.5));
    // Multiplying by this once per sample brings the level to 1/e after `decay` seconds, with no
    // Exp call inside the loop.
    const double decayStep = v.decay > 0 ? dm::Exp(-1.0 / (v.decay * rate)) : 1.0;
    const double fmStep = v.fmDecay > 0 ? dm::Exp(-1.0 / (v.fmDecay * rate)) : 1.0;
    // Partials that would pass the Nyquist frequency at the highest pitch
    // the voice reaches fold back as inharmonic whistles; they are left out.
    const double topSemis = (v.glideSemis > 0 ? v.glideSemis : 0) + (v.vibratoSemis > 0 ? v.vibratoSemis : 0);
    const double topHz = v.freq * dm::Exp2(topSemis / 12.0);
    std::vector<std::pair<double, double>> partials;
    // At 22050 Hz the limit is 9922.5 Hz. A bell at MIDI 103 (3136 Hz) keeps its 2.76 partial at
    // 8655 Hz and loses its 5.4 partial at 16934 Hz.
    for (const auto& p : v.partials)
        if (topHz * p.first < 0.45 * rate) partials.push_back(p);
    double level = 1, index = v.fmIndex, phase = 0;
    for (long i = 0; i < count; ++i) {
        const double time = i / rate;
        double semis = 0;
        if (v.glideTime > 0) semis += v.glideSemis * (time < v.glideTime ? time / v.glideTime : 1.0);
        if (v.vibratoHz > 0) semis += v.vibratoSemis * dm::Sin2Pi(v.vibratoHz * time);
        const double f = semis != 0 ? v.freq * dm::Exp2(semis / 12.0) : v.freq;
        double mod = 0;
        // The index is in radians, while Sin2Pi takes turns, hence the division by 2 pi.
        if (v.fmRatio > 0 && index != 0) mod = index * dm::Sin2Pi(phase * v.fmRatio) / (2.0 * dm::kPi);
        double x = 0;
        for (const auto& [mult, lvl] : partials) x += lvl * dm::Sin2Pi(phase * mult + mod);
        double g = v.amp * level * Shape(time, v.attack, v.length, v.release);
        // Tremolo only lowers the level: a depth of 0.4 moves the gain between 0.6 and 1.
        if (v.tremoloHz > 0) g *= 1.0 - v.tremoloDepth * (0.5 + 0.5 * dm::Sin2Pi(v.tremoloHz * time));
        t.Add(first + i, g * x);
        // Phase is accumulated from the current frequency, so a glide or vibrato bends the pitch
        // without a break in the wave.
        phase += f / rate;
        phase -= std::floor(phase);
        level *= decayStep;
        index *= fmStep;
    }
}

void Render(Track& t, const NoiseHit& n) {
    const double rate = t.rate;
    const long first = static_cast<long>(std::floor(n.start * rate + 0.5));
    const long count = static_cast<long>(std::floor((n.length + n.release) * rate + 0.5));
    const double decayStep = n.decay > 0 ? dm::Exp(-1.0 / (n.decay * rate)) : 1.0;
    Noise noise(n.seed);
    OnePole lowCut, highCut;
    const bool sweeps = n.lowHzEnd >= 0 || n.highHzEnd >= 0;
    lowCut.SetCutoff(n.lowHz, t.rate);
    highCut.SetCutoff(n.highHz, t.rate);
    double level = 1;
    for (long i = 0; i < count; ++i) {
        const double time = i / rate;
        // Each new cutoff costs an Exp, so the edges move once every 32 samples, about 1.5 ms at
        // 22050 Hz.
        if (sweeps && i % 32 == 0) {
            const double p = count > 1 ? static_cast<double>(i) / static_cast<double>(count - 1) : 1.0;
            lowCut.SetCutoff(Sweep(n.lowHz, n.lowHzEnd, p), t.rate);
            highCut.SetCutoff(Sweep(n.highHz, n.highHzEnd, p), t.rate);
        }
        const double x = highCut.LowPass(lowCut.HighPass(noise.Next()));
        t.Add(first + i, n.amp * level * Shape(time, n.attack, n.length, n.release) * x);
        level *= decayStep;
    }
}

std::vector<int16_t> Finish(Track& t, double peak) {
    auto& s = t.s;
    OnePole dc;
    dc.SetCutoff(20.0, t.rate);
    if (t.loop) {
        // A first lap settles the filter so the end of the second lap joins
        // its start.
        for (double x : s) dc.HighPass(x);
    }
    for (double& x : s) x = dc.HighPass(x);
    if (!t.loop) {
        // At 22050 Hz these are 22 and 220 samples. Looping tracks skip the fades, which would
        // leave a dip at the seam.
        const size_t fadeIn = static_cast<size_t>(0.001 * t.rate), fadeOut = static_cast<size_t>(0.01 * t.rate);
        for (size_t i = 0; i < fadeIn && i < s.size(); ++i) s[i] *= static_cast<double>(i) / fadeIn;
        for (size_t i = 0; i < fadeOut && i < s.size(); ++i) s[s.size() - 1 - i] *= static_cast<double>(i) / fadeOut;
    }
    double top = 0;
    for (double x : s) top = std::fmax(top, std::fabs(x));
    // The peak is measured after filtering and fading, so `peak` holds for the final samples. A
    // silent track gets scale 0 instead of a division by zero.
    const double scale = top > 0 ? peak * 32767.0 / top : 0.0;
    std::vector<int16_t> out(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        double q = std::floor(s[i] * scale + 0.5);
        if (q > 32767) q = 32767;
        if (q < -32767) q = -32767;
        out[i] = static_cast<int16_t>(q);
    }
    return out;
}

}  // namespace soundgen
