// Frame rate and the time of each frame phase, over the whole run and over
// the last completed second: what --stats prints and the F3 overlay shows.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {

class FrameStats {
public:
    struct Summary {
        uint64_t frames = 0;
        double seconds = 0;  // wall time the frames span
        double fps = 0;
        double frameMs = 0;                                   // mean time inside Engine::Step
        std::vector<std::pair<std::string, double>> phaseMs;  // mean per phase, in frame order
    };

    static FrameStats& Get();

    void Reset();
    // One finished frame: its time and the engine's timings of it.
    void Record(double frameMs, const std::map<std::string, double>& timings);

    Summary Total() const;
    Summary Recent() const;  // the last completed window of at least a second
    // "60.0 fps, frame 3.21 ms (Input 0.01, Update 0.40, ...)"
    static std::string Format(const Summary& s);
    // Grows by one each time Recent() changes (for displays that re-render text).
    uint64_t recentSerial() const { return m_recentSerial; }

private:
    using Clock = std::chrono::steady_clock;
    struct Window {
        uint64_t frames = 0;
        double frameMs = 0;
        std::vector<double> phaseMs;  // by Phase
        Clock::time_point start{}, end{};
    };
    static Summary Summarise(const Window& w);
    void Add(Window& w, double frameMs, const std::map<std::string, double>& timings, Clock::time_point now);

    Window m_total, m_current, m_recent;
    uint64_t m_recentSerial = 0;
};

}  // namespace engine
