// Immediate-mode 2D drawing over SDL_Renderer in float pixel coordinates
// (origin top-left, y down): textured quads with tint, rotation and flips,
// partially filled images (horizontal, vertical, radial 360), nine-slice
// panels, solid rectangles, nested clipping, and read-back of the frame for
// screenshots and tests.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/gfx/render/Texture.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Vertex;
struct SDL_FRect;

namespace engine {

enum class FillMethod { Horizontal, Vertical, Radial360 };
enum class OriginHorizontal { Left = 0, Right = 1 };
enum class OriginVertical { Bottom = 0, Top = 1 };
enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

// RGBA8 copy of (part of) the frame.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;                    // row-major, 4 bytes per pixel
    Color At(int x, int y) const;                 // {0,0,0,0} outside
    bool SavePNG(const std::string& path) const;  // false (logged) on failure
};

struct Vertex2D {
    Vec2 position;  // render pixels
    Color color{1, 1, 1, 1};
    Vec2 uv;  // 0..1 over the texture
};

class Renderer {
public:
    // Does not own the SDL renderer.
    explicit Renderer(SDL_Renderer* sdl);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    SDL_Renderer* sdl() const { return m_sdl; }
    // Size of the area drawn in: the viewport when one is set, else the
    // whole output.
    int width() const;
    int height() const;
    Vec2 targetSize() const { return {float(width()), float(height())}; }
    int outputWidth() const;  // the whole output in pixels
    int outputHeight() const;

    // Draws go to this part of the output (whole pixels): render points and
    // clips are relative to its top-left corner, and nothing lands outside
    // it. Clear still clears the whole output. ResetViewport draws on the
    // whole output again.
    void SetViewport(const Rect& area);
    void ResetViewport();
    bool hasViewport() const { return m_hasViewport; }
    Rect viewport() const;  // the whole output when none

    TextureCache& textures() { return *m_textures; }

    void Clear(Color color);

    // The software frame this renderer draws into, when the caller owns it
    // (headless): kept pictures are then blended into it directly, with the
    // back-end's own arithmetic for modulated and scaled copies.
    void SetFrameSurface(SDL_Surface* frame) {
        m_frameSurface = frame;
        m_clearHeld = false;
    }

    // Marks the start of a frame: cached draws not asked for in the last
    // frames are dropped.
    void BeginFrame();
    // Draws whose finished pixels are kept between frames (diagnostics).
    size_t cachedDrawCount() const { return m_cache.size(); }

    // `src` in texture pixels (nullptr = whole texture). Rotation in degrees,
    // counter-clockwise as in the world, around `pivot` given as a fraction of
    // dst (0,0 top-left).
    void DrawTexture(const Texture& texture, const Rect* src, const Rect& dst, Color tint = {1, 1, 1, 1},
                     float rotationDeg = 0.f, Vec2 pivot = {0.5f, 0.5f}, bool flipX = false, bool flipY = false);

    // Draws only the filled part of the image. `origin` is the value of
    // OriginHorizontal / OriginVertical / Origin360 for the method; `clockwise`
    // applies to radial fills. amount is clamped to 0..1.
    void DrawTextureFilled(const Texture& texture, const Rect& dst, FillMethod method, float amount, int origin,
                           bool clockwise, Color tint = {1, 1, 1, 1}, const Rect* src = nullptr);

    // Nine-slice: `border` = left, top, right, bottom in texture pixels; the
    // corners keep their size scaled by `borderScale`.
    void DrawTextureSliced(const Texture& texture, const Rect& dst, const Rect& border, float borderScale = 1.f,
                           Color tint = {1, 1, 1, 1});

    // Raw triangles; texture may be null for plain colour.
    void DrawGeometry(const Texture* texture, const std::vector<Vertex2D>& vertices,
                      const std::vector<int>& indices = {});

    void FillRect(const Rect& rect, Color color);
    void DrawRectOutline(const Rect& rect, Color color, float thickness = 1.f);

    // Clip rectangles nest: each push intersects with the current one.
    void PushClip(const Rect& rect);
    void PopClip();
    bool hasClip() const { return !m_clips.empty(); }
    Rect currentClip() const;  // whole target when none

    // Reads what the output shows, viewport or not: `area` in output pixels.
    Image ReadPixels() const;
    Image ReadPixels(const Rect& area) const;
    bool SaveScreenshot(const std::string& path) const;

    // Lands whatever the frame still owes (a clear held back): call before
    // the frame is shown or read by other means than this renderer.
    void FinishFrame() const { LandHeldClear(); }

    // Drawing calls issued since the last Clear (for benchmarks/diagnostics).
    uint64_t drawCalls() const { return m_drawCalls; }

private:
    // A tinted or scaled picture the software back-end would resample and
    // modulate pixel by pixel every frame, kept finished at its drawn size so
    // later frames take the plain copy (or a fill, for one opaque colour).
    struct DrawKey {
        uint64_t serial = 0;
        uint32_t tint = 0;
        int kind = 0;  // 0 copy, 1 nine-slice
        int w = 0, h = 0;
        int a = 0, b = 0, c = 0, d = 0, e = 0, f = 0, g = 0, k = 0;  // source rect / slice layout
        bool operator==(const DrawKey&) const = default;
    };
    struct DrawKeyHash {
        size_t operator()(const DrawKey& k) const;
    };
    struct CachedDraw {
        SDL_Texture* texture = nullptr;  // owned; null until built or when flat
        bool built = false;
        bool flat = false;
        uint8_t flatColor[4] = {0, 0, 0, 0};
        std::vector<uint32_t> premultiplied;  // a << 24 | r, g, b times a, for blending by hand
        // Whether `premultiplied` holds the colours as they are instead
        // (a << 24 | r, g, b), for the blend of the back-end's plain copy of a
        // picture whose bytes are in another order than the frame's, or in
        // the same.
        enum class Straight : uint8_t { No, OtherOrder, SameOrder } straight = Straight::No;
        uint64_t firstFrame = 0;
        uint64_t lastFrame = 0;
    };
    // Draws the cached result at (x, y) and returns true, or returns false
    // when the caller should draw directly (first sight, over budget, or a
    // back-end that gains nothing). `paint` draws the picture at the origin of
    // a w x h target with blending off.
    // A region of a kept picture and how the direct draw would have blended
    // it: `exact` when through the back-end's general (modulating) blitter,
    // whose rounding its plain copy does not share.
    struct BlendPart {
        int x = 0, y = 0, w = 0, h = 0;
        bool exact = true;
    };
    template <class Paint>
    bool DrawCached(const Texture& texture, const DrawKey& key, float x, float y, std::span<const BlendPart> parts,
                    Paint&& paint);
    void BlendIntoFrame(const CachedDraw& entry, int stride, const BlendPart& part, int x0, int y0);
    void DropCachedDraw(CachedDraw& entry, int w, int h);
    // Whether draws land in the software frame by hand: fills (see
    // FillOpaque) and the kept pictures whose blends are known.
    bool DrawsByHand() const;
    // The back-end's opaque fill of `rect`, rounded the way it rounds.
    void FillOpaque(const SDL_FRect& rect, const uint8_t (&rgb)[3]);
    bool CutByClip(int x, int y, int w, int h) const;
    // A clear of the software frame waits until something other than an
    // opaque fill draws, and then leaves out what those fills already
    // covered: the ground covers most of the frame right after the clear.
    void LandHeldClear() const;
    struct PixelRect {
        int x = 0, y = 0, w = 0, h = 0;
    };
    static constexpr int kMaxCoveredSinceClear = 64;  // more fills land the clear first

    void ApplyClip();
    bool ClipIsEmpty() const;
    void Submit(const Texture* texture, const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices);

    SDL_Renderer* m_sdl;
    std::unique_ptr<TextureCache> m_textures;
    std::vector<Rect> m_clips;
    uint64_t m_drawCalls = 0;
    SDL_Surface* m_frameSurface = nullptr;
    bool m_cacheDraws = false;  // software back-end with render targets
    bool m_hasViewport = false;
    Rect m_viewport;
    uint64_t m_frame = 0;
    size_t m_cachedPixels = 0;
    CachedDraw m_veilRow;
    mutable bool m_clearHeld = false;
    uint32_t m_heldClearValue = 0;
    std::vector<PixelRect> m_coveredSinceClear;  // output pixels, filled opaquely while the clear waits
    std::unordered_map<DrawKey, CachedDraw, DrawKeyHash> m_cache;
};

}  // namespace engine
