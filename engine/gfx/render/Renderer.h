// Immediate-mode 2D drawing over SDL_Renderer in float pixel coordinates
// (origin top-left, y down): textured quads with tint, rotation and flips,
// partially filled images (horizontal, vertical, radial 360), nine-slice
// panels, solid rectangles, nested clipping, and read-back of the frame for
// screenshots and tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/gfx/render/Texture.h"

struct SDL_Renderer;
struct SDL_Vertex;

namespace engine {

enum class FillMethod { Horizontal, Vertical, Radial360 };
enum class OriginHorizontal { Left = 0, Right = 1 };
enum class OriginVertical { Bottom = 0, Top = 1 };
enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

// RGBA8 copy of (part of) the frame.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;   // row-major, 4 bytes per pixel
    Color At(int x, int y) const;   // {0,0,0,0} outside
    bool SavePNG(const std::string& path) const;   // false (logged) on failure
};

struct Vertex2D {
    Vec2 position;   // render pixels
    Color color{1, 1, 1, 1};
    Vec2 uv;         // 0..1 over the texture
};

class Renderer {
public:
    // Does not own the SDL renderer.
    explicit Renderer(SDL_Renderer* sdl);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    SDL_Renderer* sdl() const { return m_sdl; }
    int width() const;     // output size in pixels
    int height() const;
    Vec2 targetSize() const { return {float(width()), float(height())}; }

    TextureCache& textures() { return *m_textures; }

    void Clear(Color color);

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
    Rect currentClip() const;   // whole target when none

    Image ReadPixels() const;
    Image ReadPixels(const Rect& area) const;
    bool SaveScreenshot(const std::string& path) const;

    // Drawing calls issued since the last Clear (for benchmarks/diagnostics).
    uint64_t drawCalls() const { return m_drawCalls; }

private:
    void ApplyClip();
    bool ClipIsEmpty() const;
    void Submit(const Texture* texture, const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices);

    SDL_Renderer* m_sdl;
    std::unique_ptr<TextureCache> m_textures;
    std::vector<Rect> m_clips;
    uint64_t m_drawCalls = 0;
};

}  // namespace engine
