// Texture loading: sized SVG rasters, natural sizes, placeholders for missing
// or broken files.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "RenderFixture.h"
#include "engine/gfx/render/SpriteRenderer.h"
#include "support/TestSupport.h"

using namespace engine;
using rendertest::Near;

namespace {

using TextureCacheTest = rendertest::RenderTest;

// The requested size is rounded up to a bucket, and that bucket becomes the raster's width. The
// height follows from the picture's natural 200x100, so it is half the bucket.
TEST_F(TextureCacheTest, SvgIsRasterisedPerSizeBucketKeepingItsShape) {
    TextureCache& cache = renderer().textures();
    EXPECT_EQ(cache.NaturalSize("art/wide_bar.svg"), (Vec2{200, 100}));

    const TexturePtr small = cache.Get("art/wide_bar.svg", 30);
    const TexturePtr large = cache.Get("art/wide_bar.svg", 300);
    EXPECT_FALSE(small->isPlaceholder());
    EXPECT_EQ(small->width(), TextureCache::SizeBucket(30));
    EXPECT_EQ(small->height(), TextureCache::SizeBucket(30) / 2);
    EXPECT_EQ(large->width(), TextureCache::SizeBucket(300));
    EXPECT_EQ(large->height(), TextureCache::SizeBucket(300) / 2);
    EXPECT_GE(large->width(), 300);

    // Sizes in the same bucket share one raster; the natural size is its own.
    const uint64_t loads = cache.loadCount();
    // Comparing pointers shows that 29 and 30 give the very same texture, and the unchanged load
    // count that nothing was read again.
    EXPECT_EQ(cache.Get("art/wide_bar.svg", 29).get(), small.get());
    EXPECT_EQ(cache.loadCount(), loads);
    EXPECT_EQ(cache.Get("art/wide_bar.svg").get()->width(), 200);

    // The large raster holds the picture's two halves, not a blur of them.
    renderer().Clear(rendertest::kBackground);
    renderer().DrawTexture(*large, nullptr, Rect{0, 0, 200, 100});
    const Image img = renderer().ReadPixels();
    // Drawn 200 px wide, the halves meet at x = 100, so points 5 px to either side must already
    // show pure colours.
    EXPECT_TRUE(Near(img.At(95, 50), Color{0, 1, 0, 1}));
    EXPECT_TRUE(Near(img.At(105, 50), Color{1, 1, 0, 1}));
}

TEST_F(TextureCacheTest, SizeBucketsAreMonotonicAndBounded) {
    int previous = 0;
    // Ascending order is needed, as each bucket is compared with the one before it. The list
    // includes sizes above the 4096 limit.
    for (int px : {0, 1, 16, 17, 24, 25, 100, 1000, 5000, 100000}) {
        const int b = TextureCache::SizeBucket(px);
        EXPECT_GE(b, std::min(px, 4096)) << px;
        EXPECT_GE(b, previous) << px;
        EXPECT_LE(b, 4096);
        // Limits the waste of rounding up: 25 px may get a bucket of at most 25 * 3 / 2 + 1 = 38,
        // while tiny sizes may get 16. For 5000 and beyond, the checks together leave 4096 as the
        // sole answer.
        EXPECT_LE(b, std::max(16, px * 3 / 2 + 1)) << px;
        previous = b;
    }
}

TEST_F(TextureCacheTest, MissingOrBrokenArtGivesPlaceholderLoggedOnce) {
    for (const char* name : {"art/no_such_picture.svg", "art/broken.svg", "art/no_such.png", ""}) {
        SCOPED_TRACE(name);
        // Start adds to one list for the whole test, so it is emptied to count this name's
        // messages alone.
        logged.clear();
        TexturePtr a = renderer().textures().Get(name, 64);
        // Asking for a second size must give a placeholder again without a second message, so the
        // report is made per name, not per size.
        TexturePtr b = renderer().textures().Get(name, 512);
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->isPlaceholder());
        EXPECT_TRUE(b->isPlaceholder());
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find(std::string("\"") + name + "\""), std::string::npos) << logged[0];
        // Having handed out a placeholder must not make the name count as existing art.
        EXPECT_FALSE(renderer().textures().Exists(name));
    }
}

// The check callers make before offering a downloaded picture: the same
// loaders as the cache, no renderer needed, a reason when it fails.
TEST_F(TextureCacheTest, CanDecodeTellsPicturesFromEverythingElse) {
    const std::string art = engine::Paths::contentPath() + "/art/";
    struct Case {
        std::string path;
        bool decodes;
    };
    const Case cases[] = {
        {art + "red_square.svg", true},
        {art + "broken.svg", false},
        {art + "no_such_picture.png", false},
        {std::string(TOLLWAY_SOURCE_DIR) + "/CMakeLists.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string error;
        EXPECT_EQ(Texture::CanDecode(c.path, error), c.decodes);
        EXPECT_EQ(error.empty(), c.decodes) << error;
    }
}

// Pictures from outside the content (a campaign's creative in the data
// folder): the size is read from the header and a picture claiming more than
// the game draws is refused before any decoder allocates for it.
TEST_F(TextureCacheTest, OutsidePicturesAreBoundedByTheirHeaderBeforeDecoding) {
    testsupport::TempDir dir("pictures");
    const std::string seeds = std::string(TOLLWAY_SOURCE_DIR) + "/fuzz/regressions-picture/";
    auto png = [](uint32_t w, uint32_t h) {
        std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
        for (uint32_t v : {w, h})
            for (int shift = 24; shift >= 0; shift -= 8) b += char((v >> shift) & 0xff);
        return b + std::string("\x08\x06\0\0\0\0\0\0\0", 9) + std::string(4000, '\0');
    };
    // SOI, an APP0 segment, then a baseline frame header: height, width.
    auto jpeg = [](uint16_t w, uint16_t h) {
        std::string b(
            "\xff\xd8\xff\xe0\0\x04"
            "ab\xff\xff\xc0\0\x11\x08",
            14);
        b += {char(h >> 8), char(h & 0xff), char(w >> 8), char(w & 0xff)};
        return b + std::string(12, '\x01');
    };
    auto svg = [](const std::string& size) {
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + size +
               "><rect width=\"10\" height=\"10\" fill=\"#fff\"/></svg>";
    };
    struct Case {
        const char* name;
        std::string bytes;  // empty: copied from the fuzz seeds
        Vec2 size;          // {0, 0}: refused, the placeholder's size reported
        const char* why;
    } cases[] = {
        {"small.png", "", {4, 3}, nullptr},
        {"small.jpg", "", {5, 3}, nullptr},
        {"bomb.png", png(30000, 30000), {}, "30000x30000"},
        {"wide.png", png(100000, 1), {}, "100000x1"},
        {"many.png", png(8000, 8000), {}, "8000x8000"},
        {"bomb.jpg", jpeg(60000, 60000), {}, "60000x60000"},
        {"picture.bmp", "BM" + std::string(100, '\0'), {}, "not a PNG or JPEG"},
        {"cut.png", png(10, 10).substr(0, 20), {}, "header chunk"},
        {"small.svg", svg("width=\"40\" height=\"20\""), {40, 20}, nullptr},
        {"huge.svg", svg("width=\"100000\" height=\"100000\""), {}, "100000x100000"},
        {"metres.svg", svg("width=\"3000mm\" height=\"10mm\""), {}, "11339x38"},
        {"viewbox.svg", svg("viewBox=\"0 0 90000 10\""), {}, "90000x10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir / c.name).string();
        if (c.bytes.empty()) {
            std::filesystem::copy_file(seeds + c.name, path);
        } else {
            std::ofstream(path, std::ios::binary) << c.bytes;
        }
        logged.clear();
        TextureCache& cache = renderer().textures();
        const TexturePtr tex = cache.Get(path);
        if (c.why) {
            EXPECT_TRUE(tex->isPlaceholder());
            EXPECT_FALSE(cache.Exists(path));
            EXPECT_EQ(cache.NaturalSize(path), (Vec2{64, 64}));
            ASSERT_FALSE(logged.empty());
            bool said = false;
            for (const std::string& line : logged) said = said || line.find(c.why) != std::string::npos;
            EXPECT_TRUE(said) << logged[0];
        } else {
            EXPECT_FALSE(tex->isPlaceholder());
            EXPECT_EQ(cache.NaturalSize(path), c.size);
            EXPECT_TRUE(logged.empty());
        }
    }
}

// Inputs kept from fuzzing picture loading: each loads or gives the placeholder.
TEST_F(TextureCacheTest, FuzzRegressionPicturesLoadOrGiveThePlaceholder) {
    const std::filesystem::path dir = std::filesystem::path(TOLLWAY_SOURCE_DIR) / "fuzz" / "regressions-picture";
    size_t seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        SCOPED_TRACE(entry.path().filename().string());
        EXPECT_NE(renderer().textures().Get(entry.path().string()), nullptr);
        ++seen;
    }
    EXPECT_GT(seen, 0u);
}

// A picture swapped for a FIFO is refused at once instead of waiting for a
// writer that never comes.
TEST_F(TextureCacheTest, PictureThatIsAFifoGivesThePlaceholder) {
    testsupport::TempDir dir("pictures");
    for (const char* name : {"fifo.png", "fifo.svg"}) {
        SCOPED_TRACE(name);
        const std::string path = (dir / name).string();
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        EXPECT_TRUE(renderer().textures().Get(path, 64)->isPlaceholder());
        EXPECT_FALSE(renderer().textures().Exists(path));
    }
}

TEST_F(TextureCacheTest, SpriteWithMissingArtDrawsTheCheckerInstead) {
    MakeCamera();
    auto* go = GameObject::Create("ghost");
    auto* sr = go->AddComponent<SpriteRenderer>(Sprite("art/missing_car.svg", 64.f));
    // Placeholder natural size 64 px at 64 px/unit: one unit = 40 px here.
    EXPECT_EQ(sr->localSize(), (Vec2{1, 1}));
    const Image img = Frame();
    bool magenta = false;
    // The sprite is centred in the 200x400 frame, so its 40 px square spans x 80 to 120 and y 180
    // to 220; the scan stays a pixel inside. One magenta pixel is enough, since the checker has
    // other squares too.
    for (int y = 181; y < 219; ++y)
        for (int x = 81; x < 119; ++x) magenta = magenta || Near(img.At(x, y), Color{1, 0, 1, 1});
    EXPECT_TRUE(magenta);
    EXPECT_TRUE(Near(img.At(10, 10), rendertest::kBackground));
}

}  // namespace

namespace {

// The rasteriser's own size for a picture drawn at its natural size.
std::pair<int, int> RasterisedSize(const std::string& path) {
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) return {0, 0};
    SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, 0, 0);
    SDL_RWclose(rw);
    if (!s) return {0, 0};
    const std::pair<int, int> size{s->w, s->h};
    SDL_FreeSurface(s);
    return size;
}

}  // namespace

TEST_F(TextureCacheTest, NaturalSizesAreTheRasterisersOwnForEveryShippedPictureAndOddHeaders) {
    // Sizes are read from the file's root element when it gives whole
    // pixels; other units and a missing size still go through the raster.
    const std::string tests = std::string(TOLLWAY_SOURCE_DIR) + "/tests/engine/gfx/render/data";
    for (const char* name : {"art/wide_bar.svg", "art/viewbox_only.svg", "art/inches.svg"}) {
        const auto [w, h] = RasterisedSize(tests + "/" + name);
        ASSERT_GT(w, 0) << name;
        EXPECT_EQ(renderer().textures().NaturalSize(name), (Vec2{float(w), float(h)})) << name;
    }
    engine::Paths::SetContentPath(TOLLWAY_CONTENT_DIR);
    int checked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(TOLLWAY_CONTENT_DIR)) {
        if (entry.path().extension() != ".svg") continue;
        const std::string name = std::filesystem::relative(entry.path(), TOLLWAY_CONTENT_DIR).string();
        const auto [w, h] = RasterisedSize(entry.path().string());
        EXPECT_EQ(renderer().textures().NaturalSize(name), (Vec2{float(w), float(h)})) << name;
        ++checked;
    }
    EXPECT_GT(checked, 0) << "no pictures under " << TOLLWAY_CONTENT_DIR;
}

namespace {

// A large picture (600 x 500, over the size worth keeping on disk): its left
// half one colour, its right half another.
std::string HalvesSvg(const char* left, const char* right) {
    return std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"600\" height=\"500\">") +
           "<rect width=\"300\" height=\"500\" fill=\"" + left + "\"/><rect x=\"300\" width=\"300\" height=\"500\" " +
           "fill=\"" + right + "\"/></svg>";
}

std::vector<std::filesystem::path> Kept(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) files.push_back(e.path());
    return files;
}

// Large rasters come back from the disk cache the next time the game starts
// (a fresh texture cache), the same pixel for pixel; a damaged kept file and
// a changed picture are drawn afresh.
TEST_F(TextureCacheTest, LargeRastersAreKeptOnDiskAndReadBackTheSame) {
    testsupport::TempDir dir("raster-cache");
    const std::string previous = std::getenv("XDG_CACHE_HOME") ? std::getenv("XDG_CACHE_HOME") : "";
    ::setenv("XDG_CACHE_HOME", dir.str().c_str(), 1);
    const std::filesystem::path kept = dir / "tollway/pictures";
    const std::string picture = (dir / "halves.svg").string();
    auto write = [&](const std::string& text) { std::ofstream(picture, std::ios::binary) << text; };
    auto draw = [&] {
        renderer().textures().Clear();
        const TexturePtr t = renderer().textures().Get(picture);
        EXPECT_FALSE(t->isPlaceholder());
        renderer().Clear(rendertest::kBackground);
        renderer().DrawTexture(*t, nullptr, Rect{0, 0, 200, 400});
        return renderer().ReadPixels();
    };

    write(HalvesSvg("#00ff00", "#ffff00"));
    const Image drawn = draw();
    EXPECT_TRUE(Near(drawn.At(50, 200), Color{0, 1, 0, 1}));
    EXPECT_TRUE(Near(drawn.At(150, 200), Color{1, 1, 0, 1}));
    ASSERT_EQ(Kept(kept).size(), 1u) << "the raster is kept";
    const auto file = Kept(kept)[0];
    EXPECT_EQ(std::filesystem::file_size(file), 20u + 600u * 500u * 4u);

    EXPECT_EQ(draw().rgba, drawn.rgba) << "read back from the kept file";
    {
        // Drawn from the file, not again: red pixels put in it are what shows.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(20);
        const std::string red = std::string("\xff\x00\x00\xff", 4);
        for (int i = 0; i < 600 * 500; ++i) f.write(red.data(), 4);
    }
    EXPECT_TRUE(Near(draw().At(150, 200), Color{1, 0, 0, 1}));

    std::filesystem::resize_file(file, 100);
    EXPECT_EQ(draw().rgba, drawn.rgba) << "a cut-short file is drawn afresh";
    EXPECT_EQ(std::filesystem::file_size(file), 20u + 600u * 500u * 4u) << "and kept whole again";

    write(HalvesSvg("#0000ff", "#ffff00"));
    EXPECT_TRUE(Near(draw().At(50, 200), Color{0, 0, 1, 1})) << "a changed picture is not taken from the old raster";
    EXPECT_EQ(Kept(kept).size(), 2u);

    // The folder keeps to its budget, the least recently used going first.
    auto plant = [&](const char* name, int hoursAgo) {
        const std::filesystem::path path = kept / name;
        { std::ofstream(path, std::ios::binary); }
        std::filesystem::resize_file(path, 30u << 20);  // sparse: takes no disk
        std::filesystem::last_write_time(path,
                                         std::filesystem::file_time_type::clock::now() - std::chrono::hours(hoursAgo));
        return path;
    };
    const std::filesystem::path oldest = plant("old.rgba", 48), older = plant("older.rgba", 24);
    write(HalvesSvg("#ff00ff", "#ffff00"));
    draw();
    EXPECT_FALSE(std::filesystem::exists(oldest)) << "over the budget, the oldest raster goes";
    EXPECT_TRUE(std::filesystem::exists(older)) << "and no more than that";
    EXPECT_EQ(Kept(kept).size(), 4u) << "the rasters in use and the new one stay";

    if (previous.empty())
        ::unsetenv("XDG_CACHE_HOME");
    else
        ::setenv("XDG_CACHE_HOME", previous.c_str(), 1);
}

}  // namespace
