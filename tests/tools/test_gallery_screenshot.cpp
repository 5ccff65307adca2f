// `tollway --scene gallery --screenshot FILE`: a headless fixed-step run
// exits cleanly and leaves a PNG of the window's size with the gallery drawn
// on it (not a blank or single-colour frame), framed in a landscape window.
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

struct ShotCase {
    const char* label;
    const char* sizeArg;  // extra "--size" value, or "" for the default window
    int width, height;
};

class GalleryScreenshotTest : public ::testing::TestWithParam<ShotCase> {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() /
                ("tollway_gallery_" + std::to_string(::getpid()) + "_" + std::to_string(m_counter++));
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

    fs::path m_dir;
    static inline int m_counter = 0;
};

// Channel distance to an expected colour, in 0..255 units.
int Distance(const SDL_Color& c, int r, int g, int b) {
    return std::max({std::abs(c.r - r), std::abs(c.g - g), std::abs(c.b - b)});
}

SDL_Color PixelAt(SDL_Surface* s, int x, int y) {
    const auto* row = static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
    const uint8_t* p = row + size_t(x) * 4;
    return SDL_Color{p[0], p[1], p[2], p[3]};
}

TEST_P(GalleryScreenshotTest, WritesALegibleFrameOfTheWindowSize) {
    const ShotCase& c = GetParam();
    const fs::path png = m_dir / "gallery.png";
    std::vector<std::string> args{"--headless", "--fixed-dt",   "--seconds",  "1",          "--scene",
                                  "gallery",    "--screenshot", png.string(), "--data-dir", (m_dir / "data").string()};
    if (*c.sizeArg) args.insert(args.end(), {"--size", c.sizeArg});
    const testsupport::RunResult run = testsupport::RunTollway(args, testsupport::RunOptions::Merged());
    EXPECT_EQ(run.exitCode, 0) << run.out;
    ASSERT_TRUE(fs::exists(png));

    SDL_Surface* loaded = IMG_Load(png.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, c.width);
    EXPECT_EQ(s->h, c.height);

    // A grid of samples: many colours (widgets, text, art), and a real spread
    // of brightness, which neither a blank nor a flat frame has.
    std::set<uint32_t> colours;
    double sum = 0, sumSq = 0;
    int n = 0;
    for (int y = 0; y < s->h; y += 4)
        for (int x = 0; x < s->w; x += 4) {
            const SDL_Color p = PixelAt(s, x, y);
            colours.insert(uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b);
            const double lum = 0.299 * p.r + 0.587 * p.g + 0.114 * p.b;
            sum += lum;
            sumSq += lum * lum;
            ++n;
        }
    const double mean = sum / n;
    const double stddev = std::sqrt(std::max(0.0, sumSq / n - mean * mean));
    EXPECT_GT(colours.size(), 50u);
    EXPECT_GT(stddev, 10.0);
    // The portrait page at full height, centred: in a wider window plain
    // bands of one colour fill both sides.
    const int pageW = std::min(s->w, int(std::lround(s->h * 1080.0 / 1920.0)));
    const int x0 = (s->w - pageW) / 2;
    // The blue header across the top and the page background beneath it.
    EXPECT_LE(Distance(PixelAt(s, x0 + 4, 4), 0x5B, 0x8D, 0xEF), 12);
    EXPECT_LE(Distance(PixelAt(s, x0 + 4, s->h / 2), 0xDC, 0xE8, 0xF6), 12);
    if (x0 > 0) {
        const SDL_Color band = PixelAt(s, 2, 2);
        for (const auto& [x, y] : {std::pair{2, s->h - 3}, {s->w - 3, 2}, {s->w - 3, s->h / 2}})
            EXPECT_EQ(Distance(PixelAt(s, x, y), band.r, band.g, band.b), 0) << x << "," << y;
    }
    SDL_FreeSurface(s);
}

INSTANTIATE_TEST_SUITE_P(Sizes, GalleryScreenshotTest,
                         ::testing::Values(ShotCase{"default", "", 540, 960},
                                           ShotCase{"landscape", "720x480", 720, 480}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
