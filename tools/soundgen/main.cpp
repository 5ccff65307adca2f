// tollway_soundgen OUTPUT_DIR: renders every game sound into OUTPUT_DIR as
// 16-bit mono WAV and prints each file's length, peak and offset.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/soundgen/Sounds.h"

// Renders all sounds first, then encodes, writes and measures them one by one. The first file that
// cannot be written ends the run with code 1 and leaves the earlier files in place; bad arguments
// give 2.
int main(int argc, char** argv) {
    // rfind with position 0 matches only at the start, so an option such as --help prints the
    // usage instead of becoming a directory name.
    if (argc != 2 || std::string(argv[1]).rfind("-", 0) == 0) {
        std::fprintf(stderr, "usage: tollway_soundgen OUTPUT_DIR\n");
        return 2;
    }
    const std::filesystem::path dir(argv[1]);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (!std::filesystem::is_directory(dir)) {
        std::fprintf(stderr, "tollway_soundgen: cannot create %s\n", dir.string().c_str());
        return 1;
    }
    for (const soundgen::Sound& s : soundgen::RenderAll()) {
        const auto bytes = soundgen::EncodeWav(s);
        const auto path = dir / (s.name + ".wav");
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so a late write error shows in the check below.
        out.close();
        if (!out) {
            std::fprintf(stderr, "tollway_soundgen: cannot write %s\n", path.string().c_str());
            return 1;
        }
        int peak = 0;
        double sum = 0;
        for (int16_t v : s.samples) {
            // Widened to int first because 32768, the magnitude of the lowest sample, does not fit
            // in int16_t.
            peak = std::max(peak, std::abs(static_cast<int>(v)));
            sum += v;
        }
        const double mean = s.samples.empty() ? 0 : sum / static_cast<double>(s.samples.size()) / 32768.0;
        // A peak of 16384 prints as -6.0 dBFS; silence prints -96.0, as log10(0) has no finite
        // value.
        std::printf("%-14s %6.3f s  peak %6.1f dBFS  offset %+.5f  %zu bytes%s\n", s.name.c_str(),
                    static_cast<double>(s.samples.size()) / s.rate, peak > 0 ? 20 * std::log10(peak / 32768.0) : -96.0,
                    mean, bytes.size(), s.loop ? "  loop" : "");
    }
    return 0;
}
