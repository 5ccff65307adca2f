// Texture loading: sized SVG rasters, natural sizes, placeholders for missing
// or broken files.
#include "RenderFixture.h"
#include "engine/gfx/render/SpriteRenderer.h"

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
