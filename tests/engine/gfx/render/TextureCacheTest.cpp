// Texture loading: sized SVG rasters, natural sizes, placeholders for missing
// or broken files.
#include "RenderFixture.h"
#include "engine/gfx/render/SpriteRenderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <utility>

using namespace engine;
using rendertest::Near;

namespace {

using TextureCacheTest = rendertest::RenderTest;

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
    EXPECT_EQ(cache.Get("art/wide_bar.svg", 29).get(), small.get());
    EXPECT_EQ(cache.loadCount(), loads);
    EXPECT_EQ(cache.Get("art/wide_bar.svg").get()->width(), 200);

    // The large raster holds the picture's two halves, not a blur of them.
    renderer().Clear(rendertest::kBackground);
    renderer().DrawTexture(*large, nullptr, Rect{0, 0, 200, 100});
    const Image img = renderer().ReadPixels();
    EXPECT_TRUE(Near(img.At(95, 50), Color{0, 1, 0, 1}));
    EXPECT_TRUE(Near(img.At(105, 50), Color{1, 1, 0, 1}));
}

TEST_F(TextureCacheTest, SizeBucketsAreMonotonicAndBounded) {
    int previous = 0;
    for (int px : {0, 1, 16, 17, 24, 25, 100, 1000, 5000, 100000}) {
        const int b = TextureCache::SizeBucket(px);
        EXPECT_GE(b, std::min(px, 4096)) << px;
        EXPECT_GE(b, previous) << px;
        EXPECT_LE(b, 4096);
        EXPECT_LE(b, std::max(16, px * 3 / 2 + 1)) << px;
        previous = b;
    }
}

TEST_F(TextureCacheTest, MissingOrBrokenArtGivesPlaceholderLoggedOnce) {
    for (const char* name : {"art/no_such_picture.svg", "art/broken.svg", "art/no_such.png", ""}) {
        SCOPED_TRACE(name);
        logged.clear();
        TexturePtr a = renderer().textures().Get(name, 64);
        TexturePtr b = renderer().textures().Get(name, 512);
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->isPlaceholder());
        EXPECT_TRUE(b->isPlaceholder());
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find(std::string("\"") + name + "\""), std::string::npos) << logged[0];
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

TEST_F(TextureCacheTest, SpriteWithMissingArtDrawsTheCheckerInstead) {
    MakeCamera();
    auto* go = GameObject::Create("ghost");
    auto* sr = go->AddComponent<SpriteRenderer>(Sprite("art/missing_car.svg", 64.f));
    // Placeholder natural size 64 px at 64 px/unit: one unit = 40 px here.
    EXPECT_EQ(sr->localSize(), (Vec2{1, 1}));
    const Image img = Frame();
    bool magenta = false;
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
