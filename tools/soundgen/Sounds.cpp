// Recipes of the game's sounds. Effects are short, bright and soft-edged so
// they stay pleasant when they repeat many times a minute; the music is a
// calm two-minute loop in C major at 96 beats a minute, in six sections.
#include "tools/soundgen/Sounds.h"

#include <cmath>
#include <functional>
#include <iterator>

#include "tools/soundgen/Dsp.h"

namespace soundgen {
namespace {

// Shared by all recipes. It also sets the limit above which Render drops partials, so another rate
// changes the tone colours as well as the sample counts.
constexpr int kRate = 22050;

using Partials = std::vector<std::pair<double, double>>;
// Colours shared by several sounds.
const Partials kSoft{{1, 1}, {2, 0.25}, {3, 0.08}};
const Partials kBell{{1, 1}, {2.76, 0.3}, {5.4, 0.1}};
// Odd multiples only, which gives the hollow tone of a reed.
const Partials kReed{{1, 1}, {3, 0.3}, {5, 0.15}, {7, 0.07}};
const Partials kBrass{{1, 1}, {2, 0.5}, {3, 0.3}, {4, 0.18}, {5, 0.1}};

// Fields not set here keep the Voice defaults: 3 ms attack, 50 ms release and no decay. Callers
// that want a pitch in Hz pass 0 for `midi` and overwrite `freq` afterwards.
Voice Note(double start, double midi, double length, double amp, const Partials& colour) {
    Voice v;
    v.start = start;
    v.freq = dm::MidiHz(midi);
    v.length = length;
    v.amp = amp;
    v.partials = colour;
    return v;
}

// Everything scales with `ring`. The level has decayed to about 6% when the release starts at
// `ring`, and the sound ends at 1.5 times `ring`: a ring of 0.3 occupies 0.45 s.
Voice BellNote(double start, double midi, double amp, double ring) {
    Voice v = Note(start, midi, ring, amp, kBell);
    v.attack = 0.002;
    v.decay = ring * 0.35;
    v.release = ring * 0.5;
    return v;
}

// The tone ends at 0.042 s and the noise tick at 0.015 s, both within the recipe's 0.06 s track.
void Click(Track& t) {
    Voice v = Note(0, 0, 0.03, 0.6, {{1, 1}, {2.7, 0.25}});
    v.freq = 1500;
    v.attack = 0.0008;
    v.decay = 0.008;
    v.release = 0.012;
    Render(t, v);
    NoiseHit n;
    n.length = 0.01;
    n.decay = 0.004;
    n.release = 0.005;
    n.amp = 0.5;
    n.lowHz = 1500;
    n.highHz = 6000;
    n.seed = 11;
    Render(t, n);
}

// Two quick rounded notes, B5 then E6, with only a hint of brightness.
void Pay(Track& t) {
    Voice a = Note(0, 83, 0.055, 0.5, kSoft);
    a.attack = 0.002;
    a.decay = 0.05;
    a.release = 0.02;
    a.fmRatio = 2;
    a.fmIndex = 0.8;
    // The modulation dies away faster than the note, so only the strike is bright.
    a.fmDecay = 0.02;
    Render(t, a);
    // The second note starts as a copy, so a change to the first note's attack, colour or
    // modulation reaches both. It ends at 0.23 s of the 0.25 s track.
    Voice b = a;
    b.start = 0.06;
    b.freq = dm::MidiHz(88);
    b.length = 0.1;
    b.decay = 0.07;
    b.release = 0.07;
    Render(t, b);
}

// A rising shower of coin bells and a little shimmer.
void Collect(Track& t) {
    const double notes[] = {84, 88, 91, 96, 91, 96};
    // Bells start 50 ms apart and overlap. The last starts at 0.25 s and rings until 0.7 s, just
    // inside the 0.75 s track.
    for (int i = 0; i < 6; ++i) Render(t, BellNote(0.05 * i, notes[i], i < 4 ? 0.5 : 0.3, 0.3));
    NoiseHit n;
    n.start = 0.02;
    n.length = 0.25;
    n.attack = 0.05;
    n.decay = 0.12;
    n.release = 0.2;
    n.amp = 0.12;
    n.lowHz = 5000;
    n.highHz = 10000;
    n.seed = 23;
    Render(t, n);
}

// A short fanfare: G4 C5 E5 G5, then a C major chord with a little vibrato
// and sparkles above it.
void LevelUp(Track& t) {
    const double run[] = {67, 72, 76, 79};
    // Each note sounds for 0.12 s but the next begins after 0.09 s, so they join without a gap.
    // The chord's start at 0.36 s is the fifth step of the same rhythm.
    for (int i = 0; i < 4; ++i) {
        Voice v = Note(0.09 * i, run[i], 0.08, 0.35, kBrass);
        v.attack = 0.01;
        v.release = 0.04;
        Render(t, v);
    }
    for (double n : {72.0, 76.0, 79.0, 84.0}) {
        Voice v = Note(0.36, n, 0.5, 0.22, kBrass);
        v.attack = 0.015;
        v.decay = 0.8;
        v.release = 0.35;
        v.vibratoHz = 5.5;
        v.vibratoSemis = 0.08;
        Render(t, v);
    }
    Render(t, BellNote(0.42, 96, 0.25, 0.4));
    Render(t, BellNote(0.52, 100, 0.2, 0.4));
    Render(t, BellNote(0.62, 103, 0.15, 0.4));
}

// A quick upward swoop that lands on a ding.
void Upgrade(Track& t) {
    Voice sweep = Note(0, 0, 0.14, 0.45, {{1, 1}, {2, 0.2}});
    sweep.freq = 520;
    // Nineteen semitones multiply the frequency by almost 3, so 520 Hz arrives at about 1558 Hz,
    // close to the 1568 Hz of the MIDI 91 bell that starts as the glide ends.
    sweep.glideSemis = 19;
    sweep.glideTime = 0.14;
    sweep.attack = 0.01;
    sweep.release = 0.03;
    Render(t, sweep);
    Render(t, BellNote(0.14, 91, 0.55, 0.3));
    Render(t, BellNote(0.14, 79, 0.25, 0.3));
}

// A soft whoosh opening onto a bright arpeggiated chord over a warm root.
void Unlock(Track& t) {
    NoiseHit whoosh;
    whoosh.length = 0.45;
    // The long attack makes the noise swell while both edges rise. The release begins at 0.45 s,
    // exactly when the chord and its root enter; the edges keep moving until the release ends at
    // 0.6 s.
    whoosh.attack = 0.35;
    whoosh.release = 0.15;
    whoosh.amp = 0.5;
    whoosh.lowHz = 200;
    whoosh.lowHzEnd = 1500;
    whoosh.highHz = 600;
    whoosh.highHzEnd = 6000;
    whoosh.seed = 37;
    Render(t, whoosh);
    const double chord[] = {72, 79, 84, 88, 91};
    for (int i = 0; i < 5; ++i) Render(t, BellNote(0.45 + 0.06 * i, chord[i], 0.35, 0.6));
    Voice root = Note(0.45, 60, 0.6, 0.3, kSoft);
    root.attack = 0.02;
    root.decay = 0.6;
    root.release = 0.45;
    Render(t, root);
}

// An excited run up two octaves with a noise riser, ending on a trembling
// chord.
void Fever(Track& t) {
    const double run[] = {72, 76, 79, 84, 88, 91, 96};
    // The seventh note starts at 0.3 s, and the chord follows at 0.37 s while the riser is still
    // fading, so the parts overlap.
    for (int i = 0; i < 7; ++i) {
        Voice v = Note(0.05 * i, run[i], 0.04, 0.3, kReed);
        v.attack = 0.003;
        v.decay = 0.05;
        v.release = 0.04;
        Render(t, v);
    }
    NoiseHit riser;
    riser.length = 0.35;
    riser.attack = 0.3;
    riser.release = 0.08;
    riser.amp = 0.35;
    riser.lowHz = 800;
    riser.lowHzEnd = 4000;
    riser.highHz = 3000;
    riser.highHzEnd = 8000;
    riser.seed = 41;
    Render(t, riser);
    for (double n : {84.0, 88.0, 91.0}) {
        Voice v = Note(0.37, n, 0.45, 0.22, kReed);
        v.attack = 0.01;
        v.decay = 0.6;
        v.release = 0.3;
        v.tremoloHz = 12;
        v.tremoloDepth = 0.4;
        v.vibratoHz = 6;
        v.vibratoSemis = 0.1;
        Render(t, v);
    }
}

// A rounded "bloop" bending up an octave.
void Popup(Track& t) {
    Voice v = Note(0, 0, 0.08, 0.6, {{1, 1}, {2, 0.15}});
    v.freq = 340;
    // Twelve semitones double the frequency, from 340 to 680 Hz. The glide ends just before the
    // release begins, so the tail holds the upper pitch.
    v.glideSemis = 12;
    v.glideTime = 0.07;
    v.attack = 0.004;
    v.decay = 0.06;
    v.release = 0.07;
    Render(t, v);
}

// The wheel's clicker ticking slower and slower, then a chime as it stops.
void JackpotSpin(Track& t) {
    const double notes[] = {88, 91, 96};
    double time = 0, gap = 0.04;
    int k = 0;
    // The gap grows by 5.5% per tick, from 0.04 s to about 0.18 s, which gives 29 ticks. `time`
    // leaves the loop at about 2.71 s, one gap after the last tick, and the chime is placed from
    // there; changing the growth or the limit moves the chime too.
    while (time < 2.6) {
        Voice tick = Note(time, notes[k % 3], 0.015, 0.35, {{1, 1}, {2.4, 0.2}});
        tick.attack = 0.001;
        tick.decay = 0.012;
        tick.release = 0.02;
        Render(t, tick);
        NoiseHit n;
        n.start = time;
        n.length = 0.006;
        n.decay = 0.003;
        n.release = 0.004;
        n.amp = 0.35;
        n.lowHz = 2000;
        n.highHz = 7000;
        // A seed per tick keeps the noise bursts from being identical copies.
        n.seed = 53 + static_cast<uint32_t>(k);
        Render(t, n);
        time += gap;
        gap *= 1.055;
        ++k;
    }
    Render(t, BellNote(time + 0.05, 84, 0.4, 0.5));
    Render(t, BellNote(time + 0.05, 91, 0.3, 0.5));
}

// A swelling sweep up two octaves with a fifth above it.
void BoosterStart(Track& t) {
    for (int i = 0; i < 2; ++i) {
        Voice v = Note(0, 0, 0.6, i == 0 ? 0.4 : 0.2, kSoft);
        // MIDI 55 and 62 are a fifth apart. Both glide by the same number of semitones, so the
        // interval holds all the way up.
        v.freq = dm::MidiHz(i == 0 ? 55 : 62);
        v.glideSemis = 24;
        v.glideTime = 0.45;
        v.attack = 0.05;
        v.release = 0.25;
        v.fmRatio = 2;
        // With fmDecay left at 0 the modulation stays constant for the whole sweep, unlike in the
        // struck sounds.
        v.fmIndex = 1.2;
        v.tremoloHz = 9;
        v.tremoloDepth = 0.25;
        Render(t, v);
    }
    Render(t, BellNote(0.45, 91, 0.3, 0.35));
    Render(t, BellNote(0.52, 96, 0.25, 0.35));
}

// The same idea falling away: a sweep down with two sinking notes.
void BoosterEnd(Track& t) {
    Voice v = Note(0, 0, 0.4, 0.4, kSoft);
    v.freq = dm::MidiHz(81);
    v.glideSemis = -19;
    // The glide is longer than the 0.4 s length, so the pitch is still falling when the release
    // starts. It goes from 880 Hz down to about 294 Hz.
    v.glideTime = 0.45;
    v.attack = 0.01;
    v.decay = 0.35;
    v.release = 0.2;
    Render(t, v);
    Render(t, BellNote(0.05, 79, 0.3, 0.3));
    Render(t, BellNote(0.2, 72, 0.3, 0.4));
}

// The music: six sections of eight bars (two minutes at 96 beats a minute)
// on a wrapping track, so the last bar's tails ring into the first. Two
// chord progressions and two melodies, and the sections vary what plays:
// a gentle opening, the arpeggio joining, the second theme, a breakdown of
// pads and arpeggio alone, the second theme with a fuller beat, and the
// first theme again to lead back to the start.
struct MusicChord {
    // MIDI note of the root. The bass line also plays 7 and 12 semitones above it.
    double bass;
    // MIDI notes from low to high; the arpeggio walks them in this order and back.
    double tones[3];
};
struct MusicStep {
    // `at` counts from the start of the section in a melody, but from the start of the bar in the
    // bass line.
    double at, midi, len;  // beats
};
// Music fills this by position, so a field that is added or moved needs the table there changed to
// match. The two pointers refer to tables owned elsewhere.
struct MusicSection {
    const MusicChord* chords;  // eight bars
    const MusicStep* melody;
    size_t melodyLength;
    bool sparseMelody;  // only the notes that start a bar
    bool arpeggio, kick, fullKick, shaker, bass;
    double padLevel;
};

constexpr double kMusicBeat = 60.0 / 96.0;
constexpr int kMusicBars = 48;

void MusicSectionAt(Track& t, int firstBar, const MusicSection& m) {
    const double beat = kMusicBeat;
    const double start = firstBar * 4 * beat;
    for (size_t i = 0; i < m.melodyLength; ++i) {
        const MusicStep& s = m.melody[i];
        // The exact comparison works because bar starts are whole beats (0, 4, 8 and so on), which
        // doubles hold exactly. A bar whose melody has no note on its first beat stays without
        // melody in a sparse section.
        if (m.sparseMelody && std::fmod(s.at, 4.0) != 0) continue;
        const double len = m.sparseMelody ? 3.0 : s.len;
        // Notes are held for 90% of their beats and then released: one beat gives 0.5625 s plus a
        // 0.25 s tail that overlaps the next note.
        Voice v = Note(start + s.at * beat, s.midi, len * beat * 0.9, m.sparseMelody ? 0.22 : 0.3,
                       {{1, 1}, {2, 0.12}, {4, 0.04}});
        v.attack = 0.004;
        v.decay = m.sparseMelody ? 0.9 : 0.45;
        v.release = 0.25;
        v.fmRatio = 4;
        v.fmIndex = 1.5;
        v.fmDecay = 0.05;
        Render(t, v);
    }
    for (int bar = 0; bar < 8; ++bar) {
        const MusicChord& c = m.chords[bar];
        const double t0 = start + bar * 4 * beat;
        for (double tone : c.tones) {
            // Each tone is played twice, slightly flat and slightly sharp, so the pair beats
            // slowly; at middle C they differ by about 1.8 Hz. A bar therefore has six pad voices,
            // each at padLevel.
            for (double detune : {-0.06, 0.06}) {
                Voice pad = Note(t0, tone + detune, 4 * beat, m.padLevel, {{1, 1}, {2, 0.2}, {3, 0.06}});
                pad.attack = 0.35;
                // The release runs past the bar line while the next bar's attack rises, so the
                // chords cross-fade.
                pad.release = 0.6;
                pad.tremoloHz = 0.8;
                pad.tremoloDepth = 0.15;
                Render(t, pad);
            }
        }
        if (m.bass) {
            // Root on beat one, fifth on beat three, then root and octave on the last two half
            // beats.
            const MusicStep bass[] = {
                {0, c.bass, 1.4}, {2, c.bass + 7, 0.9}, {3, c.bass, 0.5}, {3.5, c.bass + 12, 0.4}};
            for (const MusicStep& s : bass) {
                Voice b = Note(t0 + s.at * beat, s.midi, s.len * beat, 0.2, {{1, 1}, {2, 0.5}, {3, 0.2}});
                b.attack = 0.006;
                b.decay = 0.35;
                b.release = 0.08;
                Render(t, b);
            }
        }
        if (m.arpeggio) {
            const double arp[] = {c.tones[0] + 12, c.tones[1] + 12, c.tones[2] + 12, c.tones[1] + 12};
            // Eight half-beat steps run the four-note pattern twice. Over a C chord of 60, 64, 67
            // it plays 72, 76, 79, 76.
            for (int i = 0; i < 8; ++i) {
                Voice a = Note(t0 + i * 0.5 * beat, arp[i % 4], 0.05, 0.09, kBell);
                a.attack = 0.002;
                a.decay = 0.12;
                a.release = 0.15;
                Render(t, a);
            }
        }
        if (m.kick) {
            // The full kick plays on all four beats, the normal one on the first and third.
            for (int b = 0; b < 4; b += m.fullKick ? 1 : 2) {
                Voice kick = Note(t0 + b * beat, 0, 0.06, 0.22, {{1, 1}});
                kick.freq = 120;
                // The pitch drops from 120 Hz to about 53 Hz in 0.08 s, which makes a thump
                // instead of a steady tone.
                kick.glideSemis = -14;
                kick.glideTime = 0.08;
                kick.attack = 0.002;
                kick.decay = 0.06;
                kick.release = 0.06;
                Render(t, kick);
            }
        }
        if (m.shaker) {
            for (int e = 0; e < 8; ++e) {
                NoiseHit shaker;
                shaker.start = t0 + e * 0.5 * beat;
                shaker.length = 0.02;
                shaker.attack = 0.004;
                shaker.decay = 0.02;
                shaker.release = 0.03;
                // The hits between the beats are twice as loud as those on them.
                shaker.amp = e % 2 ? 0.07 : 0.035;
                shaker.lowHz = 5000;
                shaker.highHz = 10000;
                // Counts hits from the start of the piece, so no two shaker hits share a seed: bar
                // 10 with e = 3 gets 101 + 83 = 184.
                shaker.seed = 101 + static_cast<uint32_t>((firstBar + bar) * 8 + e);
                Render(t, shaker);
            }
        }
    }
}

void Music(Track& t) {
    // Roots are C, A, F, G, C, A, D, G. The tones stay between MIDI 55 and 67 by inverting chords,
    // so the pads move in small steps. The closing G leads back to C.
    static const MusicChord first[8] = {{48, {60, 64, 67}}, {45, {57, 60, 64}}, {41, {57, 60, 65}}, {43, {55, 59, 62}},
                                        {48, {60, 64, 67}}, {45, {57, 60, 64}}, {50, {57, 62, 65}}, {43, {55, 59, 62}}};
    static const MusicChord second[8] = {{41, {57, 60, 65}}, {43, {55, 59, 62}}, {40, {55, 59, 64}},
                                         {45, {57, 60, 64}}, {41, {57, 60, 65}}, {43, {55, 59, 62}},
                                         {38, {57, 62, 65}}, {43, {55, 59, 62}}};
    // Spans exactly 32 beats, the eight bars of a section, and has a note at the start of every
    // bar, which the sparse breakdown relies on.
    static const MusicStep themeA[] = {
        {0, 76, 1},     {1, 79, .5},  {1.5, 81, .5},  {2, 79, 1},     {3, 76, .5},   {3.5, 74, .5},  {4, 72, 1.5},
        {5.5, 76, .5},  {6, 69, 1},   {7, 72, 1},     {8, 69, .5},    {8.5, 72, .5}, {9, 77, 1},     {10, 76, .5},
        {10.5, 74, .5}, {11, 72, 1},  {12, 74, 1.5},  {13.5, 71, .5}, {14, 67, 1.5}, {16, 76, 1},    {17, 79, .5},
        {17.5, 84, .5}, {18, 83, .5}, {18.5, 79, .5}, {19, 76, 1},    {20, 81, 1.5}, {21.5, 79, .5}, {22, 76, 1},
        {23, 72, 1},    {24, 74, .5}, {24.5, 77, .5}, {25, 81, 1},    {26, 79, .5},  {26.5, 77, .5}, {27, 74, 1},
        {28, 71, 1},    {29, 74, .5}, {29.5, 79, .5}, {30, 67, 1},    {31, 71, .5},  {31.5, 74, .5},
    };
    static const MusicStep themeB[] = {
        {0, 72, 1.5},   {1.5, 69, .5}, {2, 65, 1},  {3, 69, 1},   {4, 71, 1},     {5, 74, 1},
        {6, 79, 1.5},   {7.5, 77, .5}, {8, 76, 2},  {10, 74, 1},  {11, 71, 1},    {12, 72, 1.5},
        {13.5, 74, .5}, {14, 76, 2},   {16, 77, 1}, {17, 76, .5}, {17.5, 74, .5}, {18, 72, 1},
        {19, 69, 1},    {20, 71, 1},   {21, 74, 1}, {22, 79, 1},  {23, 77, 1},    {24, 77, 1.5},
        {25.5, 76, .5}, {26, 74, 1},   {27, 72, 1}, {28, 74, 2},  {30, 71, 1},    {31, 67, 1},
    };
    const size_t a = std::size(themeA), b = std::size(themeB);
    // chords, melody, length, sparse, arpeggio, kick, full kick, shaker, bass, pads
    const MusicSection sections[6] = {
        {first, themeA, a, false, false, true, false, false, true, 0.045},
        {first, themeA, a, false, true, true, false, true, true, 0.045},
        {second, themeB, b, false, true, true, false, true, true, 0.04},
        {first, themeA, a, true, true, false, false, false, false, 0.06},
        {second, themeB, b, false, true, true, true, true, true, 0.04},
        {first, themeA, a, false, true, true, false, true, true, 0.045},
    };
    // Sections start at bars 0, 8, 16, 24, 32 and 40. Tails from the last one pass the end of the
    // track, and Track::Add wraps them to the start.
    for (int i = 0; i < 6; ++i) MusicSectionAt(t, i * 8, sections[i]);
}

struct Recipe {
    const char* name;
    // Length of the track, not of the notes: a one-shot drops what is rendered past it, so longer
    // notes in a recipe may need a larger value here.
    double seconds;
    bool loop;
    // Sets the loudness of the finished sound. Finish rescales to it, so the amplitudes inside a
    // recipe only balance its voices against each other.
    double peak;  // of full scale
    void (*render)(Track&);
};

const Recipe kRecipes[] = {
    {"click", 0.06, false, 0.45, Click},
    {"pay", 0.25, false, 0.4, Pay},
    {"collect", 0.75, false, 0.7, Collect},
    {"levelup", 1.3, false, 0.75, LevelUp},
    {"upgrade", 0.6, false, 0.7, Upgrade},
    {"unlock", 1.6, false, 0.75, Unlock},
    {"fever", 1.2, false, 0.8, Fever},
    {"popup", 0.18, false, 0.5, Popup},
    {"jackpot_spin", 3.5, false, 0.7, JackpotSpin},
    {"booster_start", 0.95, false, 0.75, BoosterStart},
    {"booster_end", 0.75, false, 0.65, BoosterEnd},
    {"music", kMusicBars * 4 * kMusicBeat, true, 0.5, Music},
};

}  // namespace

// Each recipe gets a fresh track, so no sound depends on another, and the result keeps the order
// of the table.
std::vector<Sound> RenderAll() {
    std::vector<Sound> out;
    for (const Recipe& r : kRecipes) {
        Track t(kRate, r.seconds, r.loop);
        r.render(t);
        out.push_back(Sound{r.name, kRate, r.loop, Finish(t, r.peak)});
    }
    return out;
}

// Writes a 44-byte header followed by the samples. The loop flag is not stored in the bytes, so a
// player must learn it elsewhere.
std::vector<uint8_t> EncodeWav(const Sound& s) {
    std::vector<uint8_t> b;
    b.reserve(44 + s.samples.size() * 2);
    // Shifting out the low byte first gives the little-endian order WAV requires, whatever the
    // byte order of the machine.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](uint16_t v) {
        b.push_back(static_cast<uint8_t>(v));
        b.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(t[i]));
    };
    const uint32_t dataBytes = static_cast<uint32_t>(s.samples.size() * 2);
    tag("RIFF");
    // The RIFF size leaves out its own tag and size field, hence 44 - 8 = 36. The click, with 1323
    // samples, has 2646 data bytes and writes 2682 here.
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    // Size of the PCM format fields that follow, up to the data tag.
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<uint32_t>(s.rate));
    // Bytes per second: one channel of two bytes per sample.
    u32(static_cast<uint32_t>(s.rate) * 2);
    // Bytes per sample frame, then bits per sample. Both, and the byte rate above, must change
    // together if the sample format does.
    u16(2);
    u16(16);
    tag("data");
    u32(dataBytes);
    // The cast keeps the two's complement bits, so -1 is written as FF FF.
    for (int16_t v : s.samples) u16(static_cast<uint16_t>(v));
    return b;
}

}  // namespace soundgen
