/*
 * Sums frame times and per-phase times into windows and turns them into averages. Record adds each
 * frame to two windows, one for the whole run and one still filling; once the second spans a full
 * second it is copied out as the recent window and starts over. Total and Recent pass a window
 * through Summarise, which divides the sums by the frame count, and Format renders a summary as
 * one line of text.
 */
#include "engine/core/FrameStats.h"

#include <cstdio>

#include "engine/core/Engine.h"

namespace engine {

namespace {

// The position here is also the slot in Window::phaseMs and the order in a summary, so a phase
// left out is not reported.
constexpr Phase kPhases[] = {Phase::Input,      Phase::Update,  Phase::Routines,    Phase::LateUpdate, Phase::Tweens,
                             Phase::EndOfFrame, Phase::Destroy, Phase::SceneSwitch, Phase::Render};
constexpr size_t kPhaseCount = sizeof(kPhases) / sizeof(kPhases[0]);

}  // namespace

FrameStats& FrameStats::Get() {
    static FrameStats s;
    return s;
}

void FrameStats::Reset() { *this = FrameStats(); }

void FrameStats::Add(Window& w, double frameMs, const std::map<std::string, double>& timings, Clock::time_point now) {
    if (w.frames == 0) {
        // The window opens where its first frame began.
        w.start = now - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(frameMs));
        w.phaseMs.assign(kPhaseCount, 0.0);
    }
    ++w.frames;
    w.frameMs += frameMs;
    for (size_t i = 0; i < kPhaseCount; ++i) {
        auto it = timings.find(PhaseName(kPhases[i]));
        if (it != timings.end()) w.phaseMs[i] += it->second;
    }
    w.end = now;
}

void FrameStats::Record(double frameMs, const std::map<std::string, double>& timings) {
    const auto now = Clock::now();
    Add(m_total, frameMs, timings, now);
    Add(m_current, frameMs, timings, now);
    // Checked after the frame is added, so the crossing frame belongs to the closing window:
    // back-to-back 300 ms frames close it on the fourth, at 1.2 s.
    if (m_current.end - m_current.start >= std::chrono::seconds(1)) {
        m_recent = m_current;
        m_current = Window();
        ++m_recentSerial;
    }
}

FrameStats::Summary FrameStats::Summarise(const Window& w) {
    Summary s;
    s.frames = w.frames;
    if (w.frames == 0) return s;
    s.seconds = std::chrono::duration<double>(w.end - w.start).count();
    // Rate over the wall-clock span: 90 frames in 1.5 s give 60. The mean below uses the recorded
    // frame times instead, so idle time between frames lowers fps but not frameMs.
    s.fps = s.seconds > 0 ? double(w.frames) / s.seconds : 0;
    s.frameMs = w.frameMs / double(w.frames);
    for (size_t i = 0; i < kPhaseCount && i < w.phaseMs.size(); ++i)
        s.phaseMs.emplace_back(PhaseName(kPhases[i]), w.phaseMs[i] / double(w.frames));
    return s;
}

FrameStats::Summary FrameStats::Total() const { return Summarise(m_total); }

FrameStats::Summary FrameStats::Recent() const {
    // Before the first full second, what there is.
    return Summarise(m_recent.frames ? m_recent : m_current);
}

std::string FrameStats::Format(const Summary& s) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.1f fps, frame %.2f ms (", s.fps, s.frameMs);
    std::string out = buf;
    for (size_t i = 0; i < s.phaseMs.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%s%s %.2f", i ? ", " : "", s.phaseMs[i].first.c_str(), s.phaseMs[i].second);
        out += buf;
    }
    return out + ")";
}

}  // namespace engine
