// Immediate-mode drawing over SDL_Renderer. Everything textured goes through
// SDL_RenderGeometry so partial fills and nine-slices keep sub-pixel accuracy.
#include "engine/gfx/render/Renderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <span>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/Log.h"
#include "engine/gfx/render/Blend.h"

namespace engine {

namespace {

// Draws pictures, partial fills, nine-slices, rectangles and raw triangles through one
// SDL_Renderer, within an optional viewport and a stack of clips. Upright pictures take SDL's copy
// path, while other textured shapes become vertices passed to Submit. On a software back-end
// DrawCached keeps finished pictures that repeat from frame to frame, and BlendIntoFrame can write
// them straight into the frame's memory. BeginFrame has to run once per frame, because the cache
// decides what to build and what to drop by the frame counter. SDL's clip mirrors the top of the
// stack through ApplyClip, except for an empty clip, which the drawing methods test themselves.
uint8_t ToByte(float v) { return uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

SDL_Color ToSdl(Color c) { return SDL_Color{ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

uint32_t Packed(SDL_Color c) { return uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | uint32_t(c.a); }

// Lets a DrawKey hold texture coordinates as ints and compare them bit for bit.
int FloatBits(float v) { return std::bit_cast<int>(v); }

// Finished pictures kept at once, in pixels: a few screens' worth.
size_t CacheBudget(int w, int h) { return std::max<size_t>(size_t(4) * size_t(w) * size_t(h), size_t(1) << 22); }

// Texture-space rectangle in 0..1 units.
struct UvRect {
    float u0, v0, u1, v1;
};

// In a 64-pixel-wide texture, a source at x 16 and 32 wide gives u from 0.25 to 0.75. No source
// means the whole picture.
UvRect UvOf(const Texture& t, const Rect* src) {
    if (!src || t.width() <= 0 || t.height() <= 0) return {0, 0, 1, 1};
    return {src->x / float(t.width()), src->y / float(t.height()), (src->x + src->w) / float(t.width()),
            (src->y + src->h) / float(t.height())};
}

Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    // Rectangles that do not meet get size 0, not a negative one: 0..10 and 20..30 give x0 = 20,
    // x1 = 10 and width 0.
    return Rect{x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

// Point of the rectangle's boundary seen from its centre in a direction given
// as degrees clockwise from up (render space, y down).
Vec2 BoundaryPoint(const Rect& r, float degrees) {
    const float rad = degrees * kPi / 180.f;
    const float dx = std::sin(rad), dy = -std::cos(rad);
    const float hw = r.w * 0.5f, hh = r.h * 0.5f;
    // t is the distance along the ray to the nearest side. In a 100x50 rectangle at 45 degrees the
    // sides allow 70.7 and 35.4, so the point lies 25 right of and 25 above the centre.
    float t = std::numeric_limits<float>::max();
    // A direction almost parallel to a side cannot hit it and would divide by zero. Sine and
    // cosine are not both tiny, so one of the two limits applies.
    if (std::fabs(dx) > 1e-6f) t = std::min(t, hw / std::fabs(dx));
    if (std::fabs(dy) > 1e-6f) t = std::min(t, hh / std::fabs(dy));
    return Vec2{r.x + hw + dx * t, r.y + hh + dy * t};
}

// Rounds the four slice edges of one axis to whole pixels, keeping them in
// order so a rounded corner never crosses the middle.
void SnapEdges(float (&e)[4]) {
    // Rounding alone can swap close edges if they arrive out of order: 0.4, 5.6, 5.4, 10.2 become
    // 0, 6, 5, 10, and the third is then raised to 6.
    for (float& v : e) v = std::round(v);
    e[1] = std::clamp(e[1], e[0], e[3]);
    e[2] = std::clamp(e[2], e[1], e[3]);
}

// The inverse of the direction used by BoundaryPoint: up is 0, right 90, down 180, and left comes
// out as -90 and is moved to 270.
float AngleOf(float dx, float dy) {
    float deg = std::atan2(dx, -dy) * 180.f / kPi;
    if (deg < 0) deg += 360.f;
    return deg;
}

}  // namespace

Color Image::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color{0, 0, 0, 0};
    // Rows are packed without padding, four bytes per pixel: (3, 2) in an image 10 wide starts at
    // byte (2 * 10 + 3) * 4 = 92.
    const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
    return Color{rgba[i] / 255.f, rgba[i + 1] / 255.f, rgba[i + 2] / 255.f, rgba[i + 3] / 255.f};
}

bool Image::SavePNG(const std::string& path) const {
    if (width <= 0 || height <= 0) {
        log::Error("Cannot write an empty image to " + path);
        return false;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32, width * 4,
                                                        SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        log::Error(std::string("Cannot write ") + path + ": " + SDL_GetError());
        return false;
    }
    const int rc = IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    if (rc != 0) {
        log::Error(std::string("Cannot write ") + path + ": " + IMG_GetError());
        return false;
    }
    return true;
}

size_t Renderer::DrawKeyHash::operator()(const DrawKey& k) const {
    // Each field is mixed in by xor and multiply, so equal values in different fields hash
    // differently. A field added to DrawKey belongs in the list below, or keys that differ only
    // there will collide.
    uint64_t h = k.serial * 0x9E3779B97F4A7C15ull;
    for (int v : {int(k.tint), k.kind, k.w, k.h, k.a, k.b, k.c, k.d, k.e, k.f, k.g, k.k})
        h = (h ^ uint64_t(uint32_t(v))) * 0x100000001B3ull;
    // Folds high bits into the low ones, which often pick the bucket.
    return size_t(h ^ (h >> 29));
}

Renderer::Renderer(SDL_Renderer* sdl) : m_sdl(sdl), m_textures(std::make_unique<TextureCache>(sdl)) {
    // Blending is the resting state of the draw mode. Code that turns it off for an opaque fill
    // has to turn it on again.
    SDL_SetRenderDrawBlendMode(m_sdl, SDL_BLENDMODE_BLEND);
    // A GPU modulates and scales for free; the software back-end pays per
    // pixel, several times the price of a plain copy.
    SDL_RendererInfo info{};
    // Both flags are needed, since a cached picture is first painted into a target texture.
    if (SDL_GetRendererInfo(m_sdl, &info) == 0)
        m_cacheDraws = (info.flags & SDL_RENDERER_SOFTWARE) && (info.flags & SDL_RENDERER_TARGETTEXTURE);
}

Renderer::~Renderer() {
    // Cached textures belong to the SDL renderer, which therefore has to be alive still when this
    // object is destroyed.
    for (auto& [key, entry] : m_cache) DropCachedDraw(entry, key.w, key.h);
}

// Releases what an entry holds but leaves it in the map, so the caller erases it. The size comes
// from the key because the entry does not store it.
void Renderer::DropCachedDraw(CachedDraw& entry, int w, int h) {
    if (entry.texture) SDL_DestroyTexture(entry.texture);
    // Mirrors the addition in DrawCached: flat and unbuilt entries were not counted, and
    // subtracting them would wrap the unsigned total.
    if (entry.built && !entry.flat) m_cachedPixels -= size_t(w) * size_t(h);
    entry.texture = nullptr;
}

void Renderer::BlendIntoFrame(const CachedDraw& entry, int stride, const BlendPart& part, int x0, int y0) {
    // Whatever is queued lands first, as it would in the back-end's order.
    SDL_RenderFlush(m_sdl);
    SDL_Surface* f = m_frameSurface;
    // Positions and the clip are the viewport's; the surface is the output's.
    const int ox = m_hasViewport ? int(m_viewport.x) : 0, oy = m_hasViewport ? int(m_viewport.y) : 0;
    int cx0 = 0, cy0 = 0, cx1 = f->w, cy1 = f->h;
    if (m_hasViewport) {
        cx1 = std::min(int(m_viewport.w), f->w - ox);
        cy1 = std::min(int(m_viewport.h), f->h - oy);
    }
    if (SDL_RenderIsClipEnabled(m_sdl)) {
        SDL_Rect clip{};
        SDL_RenderGetClipRect(m_sdl, &clip);
        cx0 = std::max(cx0, clip.x);
        cy0 = std::max(cy0, clip.y);
        cx1 = std::min(cx1, clip.x + clip.w);
        cy1 = std::min(cy1, clip.y + clip.h);
    }
    cx0 = std::max(cx0, x0 + part.x);
    cy0 = std::max(cy0, y0 + part.y);
    cx1 = std::min(cx1, x0 + part.x + part.w);
    cy1 = std::min(cy1, y0 + part.y + part.h);
    const int vx0 = cx0, vy0 = cy0, vx1 = cx1, vy1 = cy1;
    if (vx0 >= vx1 || vy0 >= vy1) return;
    const uint32_t first = entry.premultiplied.empty() ? 0 : entry.premultiplied[0];
    const bool opaqueFill = stride == 0 && entry.straight == CachedDraw::Straight::No && (first >> 24) == 255;
    if (opaqueFill && m_clearHeld && m_coveredSinceClear.size() < kMaxCoveredSinceClear)
        m_coveredSinceClear.push_back(PixelRect{vx0 + ox, vy0 + oy, vx1 - vx0, vy1 - vy0});
    else
        LandHeldClear();
    if (SDL_MUSTLOCK(f) && SDL_LockSurface(f) != 0) return;
    if (opaqueFill) {
        // One opaque colour on every row (a road tile under a tint): a fill.
        const uint32_t r = (first >> 16) & 0xFF, g = (first >> 8) & 0xFF, b = first & 0xFF;
        const uint8_t bytes[4] = {uint8_t(r), uint8_t(g), uint8_t(b), 255};
        uint32_t value;
        std::memcpy(&value, bytes, 4);
        for (int yy = vy0; yy < vy1; ++yy) {
            uint8_t* d = static_cast<uint8_t*>(f->pixels) + size_t(yy + oy) * size_t(f->pitch) + size_t(vx0 + ox) * 4;
            blend::FillRow(d, value, vx1 - vx0);
        }
    } else {
        for (int yy = vy0; yy < vy1; ++yy) {
            const uint32_t* src = entry.premultiplied.data() + size_t(yy - y0) * size_t(stride) + size_t(vx0 - x0);
            uint8_t* d = static_cast<uint8_t*>(f->pixels) + size_t(yy + oy) * size_t(f->pitch) + size_t(vx0 + ox) * 4;
            switch (entry.straight) {
                case CachedDraw::Straight::No: blend::PremultipliedRow(d, src, vx1 - vx0); break;
                case CachedDraw::Straight::OtherOrder: blend::StraightRow(d, src, vx1 - vx0); break;
                case CachedDraw::Straight::SameOrder: blend::StraightSameOrderRow(d, src, vx1 - vx0); break;
            }
        }
    }
    if (SDL_MUSTLOCK(f)) SDL_UnlockSurface(f);
}

bool Renderer::DrawsByHand() const {
    // The back-end fills with stores that bypass the cache, so the blends
    // right after read the frame back from memory.
    return m_cacheDraws && m_frameSurface && m_frameSurface->format->format == SDL_PIXELFORMAT_RGBA32 &&
           !SDL_GetRenderTarget(m_sdl);
}

void Renderer::FillOpaque(const SDL_FRect& rect, const uint8_t (&rgb)[3]) {
    const int w = std::max(int(rect.w), 1), h = std::max(int(rect.h), 1);
    m_veilRow.premultiplied.assign(1, 0xFFu << 24 | uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2]);
    BlendIntoFrame(m_veilRow, 0, BlendPart{0, 0, w, h, true}, int(rect.x), int(rect.y));
}

void Renderer::LandHeldClear() const {
    if (!m_clearHeld) return;
    m_clearHeld = false;
    SDL_Surface* f = m_frameSurface;
    if (!f) return;
    SDL_RenderFlush(m_sdl);
    if (SDL_MUSTLOCK(f) && SDL_LockSurface(f) != 0) return;
    // Bands of rows between the covered rectangles' top and bottom edges:
    // within one band the same spans are open on every row.
    const int fw = f->w, fh = f->h;
    int edges[2 * kMaxCoveredSinceClear + 2];
    int nEdges = 0;
    edges[nEdges++] = 0;
    edges[nEdges++] = fh;
    for (const PixelRect& r : m_coveredSinceClear) {
        edges[nEdges++] = std::clamp(r.y, 0, fh);
        edges[nEdges++] = std::clamp(r.y + r.h, 0, fh);
    }
    std::sort(edges, edges + nEdges);
    nEdges = int(std::unique(edges, edges + nEdges) - edges);
    std::pair<int, int> spans[kMaxCoveredSinceClear];
    for (int e = 0; e + 1 < nEdges; ++e) {
        const int y0 = edges[e], y1 = edges[e + 1];
        int nSpans = 0;
        for (const PixelRect& r : m_coveredSinceClear)
            if (r.y <= y0 && r.y + r.h >= y1 && r.w > 0) spans[nSpans++] = {r.x, r.x + r.w};
        std::sort(spans, spans + nSpans);
        for (int y = y0; y < y1; ++y) {
            uint8_t* row = static_cast<uint8_t*>(f->pixels) + size_t(y) * size_t(f->pitch);
            int open = 0;
            for (int i = 0; i < nSpans; ++i) {
                const int x0 = std::clamp(spans[i].first, 0, fw);
                if (x0 > open) blend::FillRow(row + size_t(open) * 4, m_heldClearValue, x0 - open);
                open = std::max(open, std::clamp(spans[i].second, 0, fw));
            }
            if (fw > open) blend::FillRow(row + size_t(open) * 4, m_heldClearValue, fw - open);
        }
    }
    if (SDL_MUSTLOCK(f)) SDL_UnlockSurface(f);
}

bool Renderer::CutByClip(int x, int y, int w, int h) const {
    // A scaled copy cut by the clip is resampled from the cut, not the whole.
    if (m_clips.empty()) return false;
    const Rect& c = m_clips.back();
    // Rounds as ApplyClip does, so this test agrees with the clip SDL really uses: a clip starting
    // at 10.4 does not cut a picture at 10.
    const int x0 = int(std::lround(c.x)), y0 = int(std::lround(c.y));
    const int x1 = int(std::lround(c.x + c.w)), y1 = int(std::lround(c.y + c.h));
    return x < x0 || y < y0 || x + w > x1 || y + h > y1;
}

void Renderer::BeginFrame() {
    ++m_frame;
    // An entry last drawn in frame 10 is still kept at the start of frames 11 and 12 and goes at
    // 13.
    for (auto it = m_cache.begin(); it != m_cache.end();) {
        // A picture skipped for a frame (hidden panel, finished fade) goes.
        if (it->second.lastFrame + 2 < m_frame) {
            DropCachedDraw(it->second, it->first.w, it->first.h);
            // erase returns the next entry, so only the other branch advances the iterator.
            it = m_cache.erase(it);
        } else {
            ++it;
        }
    }
}

template <class Paint>
bool Renderer::DrawCached(const Texture& texture, const DrawKey& key, float x, float y,
                          std::span<const BlendPart> parts, Paint&& paint) {
    if (!m_cacheDraws || key.w <= 0 || key.h <= 0) return false;
    auto it = m_cache.find(key);
    if (it == m_cache.end()) {
        // Seen once: it may be a fade or a growing bar, drawn once each way.
        CachedDraw fresh;
        fresh.firstFrame = fresh.lastFrame = m_frame;
        m_cache.emplace(key, std::move(fresh));
        return false;
    }
    CachedDraw& entry = it->second;
    entry.lastFrame = m_frame;
    // Only what stayed the same from one frame to the next is kept: a burst
    // of equal particles changes again in the next frame.
    if (!entry.built && entry.firstFrame == m_frame) return false;
    if (!entry.built) {
        const size_t pixels = size_t(key.w) * size_t(key.h);
        if (m_cachedPixels + pixels > CacheBudget(width(), height())) return false;
        Uint32 format = SDL_PIXELFORMAT_ARGB8888;
        SDL_QueryTexture(texture.sdl(), &format, nullptr, nullptr, nullptr);
        SDL_Texture* target = SDL_CreateTexture(m_sdl, format, SDL_TEXTUREACCESS_TARGET, key.w, key.h);
        if (!target) return false;
        SDL_Texture* previous = SDL_GetRenderTarget(m_sdl);
        if (SDL_SetRenderTarget(m_sdl, target) != 0) {
            SDL_DestroyTexture(target);
            return false;
        }
        SDL_SetRenderDrawColor(m_sdl, 0, 0, 0, 0);
        SDL_RenderClear(m_sdl);
        // Blending off: the target holds exactly the resampled, modulated
        // pixels that would have been blended onto the frame.
        SDL_SetTextureBlendMode(texture.sdl(), SDL_BLENDMODE_NONE);
        paint();
        SDL_SetTextureBlendMode(texture.sdl(), SDL_BLENDMODE_BLEND);
        std::vector<uint32_t> px(pixels);
        const bool read = SDL_RenderReadPixels(m_sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), key.w * 4) == 0;
        SDL_SetRenderTarget(m_sdl, previous);
        if (!previous && m_hasViewport) {
            const SDL_Rect v{int(m_viewport.x), int(m_viewport.y), int(m_viewport.w), int(m_viewport.h)};
            SDL_RenderSetViewport(m_sdl, &v);
        }
        ApplyClip();
        if (!read) {
            SDL_DestroyTexture(target);
            return false;
        }
        bool opaque = true, flat = true;
        for (uint32_t p : px) {
            opaque = opaque && (p >> 24) == 0xFF;
            flat = flat && p == px[0];
            if (!opaque) break;
        }
        entry.built = true;
        if (opaque && flat) {
            SDL_DestroyTexture(target);
            entry.flat = true;
            entry.flatColor[0] = uint8_t(px[0] >> 16);
            entry.flatColor[1] = uint8_t(px[0] >> 8);
            entry.flatColor[2] = uint8_t(px[0]);
            entry.flatColor[3] = 0xFF;
        } else {
            const bool frameByHand = m_frameSurface && m_frameSurface->format->format == SDL_PIXELFORMAT_RGBA32;
            const bool byHand =
                frameByHand && std::all_of(parts.begin(), parts.end(), [](const BlendPart& p) { return p.exact; });
            // The plain copy's blends are known for these two picture formats.
            const bool plainCopy =
                frameByHand && std::none_of(parts.begin(), parts.end(), [](const BlendPart& p) { return p.exact; });
            if (plainCopy && (format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_ABGR8888)) {
                SDL_DestroyTexture(target);
                entry.premultiplied = std::move(px);
                entry.straight = format == m_frameSurface->format->format ? CachedDraw::Straight::SameOrder
                                                                          : CachedDraw::Straight::OtherOrder;
            } else if (byHand) {
                // Only the blend by hand reads it: keep the pixels, not the texture.
                SDL_DestroyTexture(target);
                for (uint32_t& p : px) {
                    const uint32_t a = p >> 24;
                    if (a == 255) continue;
                    const uint32_t r = ((p >> 16) & 0xFF) * a / 255, g = ((p >> 8) & 0xFF) * a / 255,
                                   b = (p & 0xFF) * a / 255;
                    p = a << 24 | r << 16 | g << 8 | b;
                }
                entry.premultiplied = std::move(px);
            } else {
                // Opaque pictures are copied as they are, without blending.
                SDL_SetTextureBlendMode(target, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
                entry.texture = target;
            }
            m_cachedPixels += pixels;
        }
    }
    if (!entry.flat && !entry.premultiplied.empty()) {
        if (SDL_GetRenderTarget(m_sdl)) return false;  // drawing into a picture, not the frame
        const int x0 = int(x), y0 = int(y);            // the back-end truncates the same way
        for (const BlendPart& part : parts)
            if (part.w > 0 && part.h > 0) BlendIntoFrame(entry, key.w, part, x0, y0);
        ++m_drawCalls;
        return true;
    }
    const SDL_FRect d{x, y, float(key.w), float(key.h)};
    const bool flatByHand = entry.flat && DrawsByHand();
    if (!flatByHand) LandHeldClear();
    if (flatByHand) {
        const uint8_t rgb[3] = {entry.flatColor[0], entry.flatColor[1], entry.flatColor[2]};
        FillOpaque(d, rgb);
    } else if (entry.flat) {
        SDL_SetRenderDrawBlendMode(m_sdl, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(m_sdl, entry.flatColor[0], entry.flatColor[1], entry.flatColor[2], 0xFF);
        SDL_RenderFillRectF(m_sdl, &d);
        SDL_SetRenderDrawBlendMode(m_sdl, SDL_BLENDMODE_BLEND);
    } else {
        SDL_RenderCopyF(m_sdl, entry.texture, nullptr, &d);
    }
    ++m_drawCalls;
    return true;
}

// Drawing coordinates are relative to the viewport, so its size stands in for the screen's while
// one is set.
int Renderer::width() const { return m_hasViewport ? int(m_viewport.w) : outputWidth(); }

int Renderer::height() const { return m_hasViewport ? int(m_viewport.h) : outputHeight(); }

int Renderer::outputWidth() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_sdl, &w, &h);
    return w;
}

int Renderer::outputHeight() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_sdl, &w, &h);
    return h;
}

void Renderer::SetViewport(const Rect& area) {
    const SDL_Rect v{int(std::lround(area.x)), int(std::lround(area.y)), int(std::lround(area.w)),
                     int(std::lround(area.h))};
    // A size that rounds to nothing is ignored, and the previous viewport stays in force.
    if (v.w <= 0 || v.h <= 0) return;
    // An area covering the whole output is treated as no viewport.
    if (v.x == 0 && v.y == 0 && v.w == outputWidth() && v.h == outputHeight()) {
        ResetViewport();
        return;
    }
    m_hasViewport = true;
    // Keeps the rounded values, so that hand blending and SDL place pixels with the same offset.
    m_viewport = Rect{float(v.x), float(v.y), float(v.w), float(v.h)};
    SDL_RenderSetViewport(m_sdl, &v);
    // SDL takes the clip relative to the viewport, so it is handed over again after a change.
    ApplyClip();
}

void Renderer::ResetViewport() {
    if (!m_hasViewport) return;
    m_hasViewport = false;
    m_viewport = Rect{};
    SDL_RenderSetViewport(m_sdl, nullptr);
    ApplyClip();
}

Rect Renderer::viewport() const {
    if (m_hasViewport) return m_viewport;
    return Rect{0, 0, float(outputWidth()), float(outputHeight())};
}

void Renderer::Clear(Color color) {
    // Clearing ignores the clip in some back-ends and honours it in others.
    SDL_RenderSetClipRect(m_sdl, nullptr);
    const SDL_Color c = ToSdl(color);
    if (DrawsByHand()) {
        // The whole output, viewport or not, as the back-end clears it.
        // Held until something other than an opaque fill draws (see
        // LandHeldClear).
        SDL_RenderFlush(m_sdl);
        const uint8_t bytes[4] = {c.r, c.g, c.b, c.a};
        std::memcpy(&m_heldClearValue, bytes, 4);
        m_clearHeld = true;
        m_coveredSinceClear.clear();
        m_drawCalls = 0;
        ApplyClip();
        return;
    }
    LandHeldClear();
    SDL_SetRenderDrawColor(m_sdl, c.r, c.g, c.b, c.a);
    SDL_RenderClear(m_sdl);
    m_drawCalls = 0;
    ApplyClip();
}

// ApplyClip does not pass an empty clip to SDL, which keeps its earlier one. Drawing code must
// therefore ask here first, or it would draw where nothing should show.
bool Renderer::ClipIsEmpty() const {
    if (m_clips.empty()) return false;
    const Rect& c = m_clips.back();
    return c.w <= 0.f || c.h <= 0.f;
}

void Renderer::Submit(const Texture* texture, const std::vector<SDL_Vertex>& vertices,
                      const std::vector<int>& indices) {
    if (vertices.empty() || ClipIsEmpty()) return;
    if (texture && !texture->valid()) return;
    SDL_Texture* tex = texture ? texture->sdl() : nullptr;
    // SDL rejects the whole batch if any uv strays outside 0..1, which float
    // rounding at the picture's edges can do by a hair.
    for (const SDL_Vertex& vx : vertices) {
        if (vx.tex_coord.x < 0.f || vx.tex_coord.x > 1.f || vx.tex_coord.y < 0.f || vx.tex_coord.y > 1.f) {
            std::vector<SDL_Vertex> clamped = vertices;
            for (SDL_Vertex& c : clamped) {
                c.tex_coord.x = std::clamp(c.tex_coord.x, 0.f, 1.f);
                c.tex_coord.y = std::clamp(c.tex_coord.y, 0.f, 1.f);
            }
            return Submit(texture, clamped, indices);
        }
    }
    if (tex) {
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
    }
    LandHeldClear();
    const int rc = SDL_RenderGeometry(m_sdl, tex, vertices.data(), int(vertices.size()),
                                      indices.empty() ? nullptr : indices.data(), int(indices.size()));
    if (rc != 0) {
        static bool reported = false;
        if (!reported) log::Error(std::string("Drawing failed: ") + SDL_GetError());
        reported = true;
    }
    ++m_drawCalls;
}

void Renderer::DrawTexture(const Texture& texture, const Rect* src, const Rect& dst, Color tint, float rotationDeg,
                           Vec2 pivot, bool flipX, bool flipY) {
    if (tint.a <= 0.f || dst.w == 0.f || dst.h == 0.f) return;
    if (ClipIsEmpty() || !texture.valid()) return;
    const bool wholePixelsSrc = !src || (src->x == std::floor(src->x) && src->y == std::floor(src->y) &&
                                         src->w == std::floor(src->w) && src->h == std::floor(src->h));
    if (wholePixelsSrc && rotationDeg == 0.f && !flipX && !flipY && dst.w > 0.f && dst.h > 0.f) {
        // Upright quads take the copy path: several times faster than
        // triangles on the software renderer. Turned or mirrored ones use
        // triangles, which beat the software rotator.
        const SDL_Color c = ToSdl(tint);
        SDL_Rect srcRect{0, 0, texture.width(), texture.height()};
        if (src) srcRect = SDL_Rect{int(src->x), int(src->y), int(src->w), int(src->h)};
        const int w = int(dst.w), h = int(dst.h);  // the back-end's own truncation
        const bool plain = Packed(c) == 0xFFFFFFFFu && w == srcRect.w && h == srcRect.h;
        if (!plain && m_cacheDraws && texture.isFlat() && Packed(c) != 0xFFFFFFFFu && m_frameSurface &&
            !SDL_GetRenderTarget(m_sdl) && m_frameSurface->format->format == SDL_PIXELFORMAT_RGBA32) {
            // A see-through veil: the general blitter's arithmetic over the
            // rectangle, without reading a picture for every pixel.
            const uint8_t* f = texture.flatColor();
            const uint32_t a = uint32_t(f[3]) * c.a / 255;
            if (a == 0) return;
            uint32_t r = uint32_t(f[0]) * c.r / 255, g = uint32_t(f[1]) * c.g / 255, b = uint32_t(f[2]) * c.b / 255;
            if (a < 255) {
                r = r * a / 255;
                g = g * a / 255;
                b = b * a / 255;
            }
            // One row, read again for every row (stride 0), in a buffer kept
            // from veil to veil.
            m_veilRow.premultiplied.assign(size_t(std::max(w, 0)), a << 24 | r << 16 | g << 8 | b);
            BlendIntoFrame(m_veilRow, 0, BlendPart{0, 0, w, h, true}, int(dst.x), int(dst.y));
            ++m_drawCalls;
            return;
        }
        if (!plain && m_cacheDraws && texture.isFlat() && texture.flatColor()[3] == 255 && c.a == 255) {
            // Modulated and blended the way the back-end does it for a
            // picture, which for one colour is a blended fill.
            const uint8_t* f = texture.flatColor();
            const uint8_t a = uint8_t(f[3] * c.a / 255);
            if (a == 0) return;
            SDL_SetRenderDrawColor(m_sdl, uint8_t(f[0] * c.r / 255), uint8_t(f[1] * c.g / 255),
                                   uint8_t(f[2] * c.b / 255), a);
            if (a == 255) SDL_SetRenderDrawBlendMode(m_sdl, SDL_BLENDMODE_NONE);
            LandHeldClear();
            const SDL_FRect d{dst.x, dst.y, float(w), float(h)};
            SDL_RenderFillRectF(m_sdl, &d);
            if (a == 255) SDL_SetRenderDrawBlendMode(m_sdl, SDL_BLENDMODE_BLEND);
            ++m_drawCalls;
            return;
        }
        const bool scaled = w != srcRect.w || h != srcRect.h;
        // A plain copy is kept too when it can be blended by hand (its bytes
        // in one of the two orders whose blends are known): the back-end's
        // copy tests every pixel's alpha one at a time.
        bool keepPlain = false;
        if (plain && DrawsByHand()) {
            Uint32 format = 0;
            SDL_QueryTexture(texture.sdl(), &format, nullptr, nullptr, nullptr);
            keepPlain = format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_ABGR8888;
        }
        if ((!plain || keepPlain) && !(scaled && CutByClip(int(dst.x), int(dst.y), w, h))) {
            const DrawKey key{.serial = texture.serial(),
                              .tint = Packed(c),
                              .kind = 0,
                              .w = w,
                              .h = h,
                              .a = srcRect.x,
                              .b = srcRect.y,
                              .c = srcRect.w,
                              .d = srcRect.h};
            // The back-end scales into a picture of its own first (smoothly),
            // then copies that: with the plain blend when untinted, the
            // general blitter's when modulated.
            const BlendPart parts[] = {{0, 0, w, h, Packed(c) != 0xFFFFFFFFu}};
            const bool cached = DrawCached(texture, key, dst.x, dst.y, parts, [&] {
                SDL_SetTextureColorMod(texture.sdl(), c.r, c.g, c.b);
                SDL_SetTextureAlphaMod(texture.sdl(), c.a);
                const SDL_FRect d{0.f, 0.f, dst.w, dst.h};
                SDL_RenderCopyF(m_sdl, texture.sdl(), &srcRect, &d);
            });
            if (cached) return;
        }
        SDL_SetTextureColorMod(texture.sdl(), c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(texture.sdl(), c.a);
        LandHeldClear();
        const SDL_FRect d{dst.x, dst.y, dst.w, dst.h};
        SDL_RenderCopyF(m_sdl, texture.sdl(), src ? &srcRect : nullptr, &d);
        ++m_drawCalls;
        return;
    }
    UvRect uv = UvOf(texture, src);
    if (flipX) std::swap(uv.u0, uv.u1);
    if (flipY) std::swap(uv.v0, uv.v1);
    const Vec2 centre{dst.x + dst.w * pivot.x, dst.y + dst.h * pivot.y};
    // World rotation is counter-clockwise; render space has y down.
    const float rad = -rotationDeg * kPi / 180.f;
    const float cs = std::cos(rad), sn = std::sin(rad);
    auto place = [&](float x, float y) {
        if (rotationDeg == 0.f) return SDL_FPoint{x, y};
        const float dx = x - centre.x, dy = y - centre.y;
        return SDL_FPoint{centre.x + dx * cs - dy * sn, centre.y + dx * sn + dy * cs};
    };
    const SDL_Color c = ToSdl(tint);
    std::vector<SDL_Vertex> v{
        {place(dst.x, dst.y), c, {uv.u0, uv.v0}},
        {place(dst.x + dst.w, dst.y), c, {uv.u1, uv.v0}},
        {place(dst.x + dst.w, dst.y + dst.h), c, {uv.u1, uv.v1}},
        {place(dst.x, dst.y + dst.h), c, {uv.u0, uv.v1}},
    };
    Submit(&texture, v, {0, 1, 2, 0, 2, 3});
}

void Renderer::DrawTextureFilled(const Texture& texture, const Rect& dst, FillMethod method, float amount, int origin,
                                 bool clockwise, Color tint, const Rect* src) {
    amount = Clamp01(amount);
    if (amount <= 0.f || tint.a <= 0.f) return;
    if (amount >= 1.f) {
        DrawTexture(texture, src, dst, tint);
        return;
    }
    const UvRect uv = UvOf(texture, src);
    const SDL_Color c = ToSdl(tint);
    auto vertexAt = [&](Vec2 p) {
        const float fx = dst.w != 0.f ? (p.x - dst.x) / dst.w : 0.f;
        const float fy = dst.h != 0.f ? (p.y - dst.y) / dst.h : 0.f;
        return SDL_Vertex{{p.x, p.y}, c, {uv.u0 + (uv.u1 - uv.u0) * fx, uv.v0 + (uv.v1 - uv.v0) * fy}};
    };

    if (method == FillMethod::Horizontal || method == FillMethod::Vertical) {
        Rect part = dst;
        if (method == FillMethod::Horizontal) {
            part.w = dst.w * amount;
            if (origin == int(OriginHorizontal::Right)) part.x = dst.x + dst.w - part.w;
        } else {
            part.h = dst.h * amount;
            if (origin == int(OriginVertical::Bottom)) part.y = dst.y + dst.h - part.h;
        }
        std::vector<SDL_Vertex> v{vertexAt({part.x, part.y}), vertexAt({part.x + part.w, part.y}),
                                  vertexAt({part.x + part.w, part.y + part.h}), vertexAt({part.x, part.y + part.h})};
        Submit(&texture, v, {0, 1, 2, 0, 2, 3});
        return;
    }

    // Radial: a fan from the centre along the rectangle's edge, with the
    // corners inserted so the pie follows the picture's outline exactly.
    static const float kStart[4] = {180.f, 90.f, 0.f, 270.f};  // Bottom, Right, Top, Left
    const float start = kStart[std::clamp(origin, 0, 3)];
    const float sweep = amount * 360.f;
    const float sign = clockwise ? 1.f : -1.f;
    std::vector<float> offsets{0.f, sweep};
    const float hw = dst.w * 0.5f, hh = dst.h * 0.5f;
    const float corners[4] = {AngleOf(hw, -hh), AngleOf(hw, hh), AngleOf(-hw, hh), AngleOf(-hw, -hh)};
    for (float corner : corners) {
        float k = std::fmod(sign > 0 ? corner - start : start - corner, 360.f);
        if (k < 0) k += 360.f;
        if (k > 0.f && k < sweep) offsets.push_back(k);
    }
    std::sort(offsets.begin(), offsets.end());
    std::vector<SDL_Vertex> v;
    v.reserve(offsets.size() + 1);
    v.push_back(vertexAt({dst.x + hw, dst.y + hh}));
    for (float k : offsets) v.push_back(vertexAt(BoundaryPoint(dst, start + sign * k)));
    std::vector<int> idx;
    for (size_t i = 1; i + 1 < v.size(); ++i) {
        idx.push_back(0);
        idx.push_back(int(i));
        idx.push_back(int(i + 1));
    }
    Submit(&texture, v, idx);
}

void Renderer::DrawTextureSliced(const Texture& texture, const Rect& dst, const Rect& border, float borderScale,
                                 Color tint) {
    if (tint.a <= 0.f) return;
    const float tw = float(texture.width()), th = float(texture.height());
    if (tw <= 0 || th <= 0) return;
    // border: x = left, y = top, w = right, h = bottom (texture pixels).
    float l = border.x * borderScale, t = border.y * borderScale;
    float r = border.w * borderScale, b = border.h * borderScale;
    // A panel smaller than its corners shrinks the corners instead of folding.
    if (l + r > dst.w && l + r > 0) {
        const float s = dst.w / (l + r);
        l *= s;
        r *= s;
    }
    if (t + b > dst.h && t + b > 0) {
        const float s = dst.h / (t + b);
        t *= s;
        b *= s;
    }
    // The nine pieces meet on whole pixels. At fractional edges the software
    // back-end turns each piece into its own rounded copy, and neighbours
    // rounded apart leave a 1-px gap between them.
    float xs[4] = {dst.x, dst.x + l, dst.x + dst.w - r, dst.x + dst.w};
    float ys[4] = {dst.y, dst.y + t, dst.y + dst.h - b, dst.y + dst.h};
    SnapEdges(xs);
    SnapEdges(ys);
    if (xs[3] <= xs[0] || ys[3] <= ys[0]) return;
    const float us[4] = {0.f, border.x / tw, 1.f - border.w / tw, 1.f};
    const float vs[4] = {0.f, border.y / th, 1.f - border.h / th, 1.f};
    const SDL_Color c = ToSdl(tint);
    std::vector<int> idx;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const int a = j * 4 + i;
            idx.insert(idx.end(), {a, a + 1, a + 5, a, a + 5, a + 4});
        }
    auto vertices = [&](float ox, float oy) {
        std::vector<SDL_Vertex> v;
        v.reserve(16);
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) v.push_back(SDL_Vertex{{xs[i] - ox, ys[j] - oy}, c, {us[i], vs[j]}});
        return v;
    };
    if (!ClipIsEmpty() && texture.valid() &&
        !CutByClip(int(xs[0]), int(ys[0]), int(xs[3] - xs[0]), int(ys[3] - ys[0]))) {
        // The pieces meet on whole pixels, so the panel moves as one picture.
        const DrawKey key{.serial = texture.serial(),
                          .tint = Packed(c),
                          .kind = 1,
                          .w = int(xs[3] - xs[0]),
                          .h = int(ys[3] - ys[0]),
                          .a = int(xs[1] - xs[0]),
                          .b = int(xs[2] - xs[0]),
                          .c = int(ys[1] - ys[0]),
                          .d = int(ys[2] - ys[0]),
                          .e = FloatBits(us[1]),
                          .f = FloatBits(us[2]),
                          .g = FloatBits(vs[1]),
                          .k = FloatBits(vs[2])};
        // Every piece goes through the same two steps as a single picture.
        const BlendPart parts[] = {{0, 0, key.w, key.h, Packed(c) != 0xFFFFFFFFu}};
        const bool cached = DrawCached(texture, key, xs[0], ys[0], parts, [&] {
            const auto v = vertices(xs[0], ys[0]);
            SDL_SetTextureColorMod(texture.sdl(), 255, 255, 255);
            SDL_SetTextureAlphaMod(texture.sdl(), 255);
            SDL_RenderGeometry(m_sdl, texture.sdl(), v.data(), int(v.size()), idx.data(), int(idx.size()));
        });
        if (cached) return;
    }
    Submit(&texture, vertices(0.f, 0.f), idx);
}

void Renderer::DrawGeometry(const Texture* texture, const std::vector<Vertex2D>& vertices,
                            const std::vector<int>& indices) {
    std::vector<SDL_Vertex> v;
    v.reserve(vertices.size());
    for (const auto& in : vertices)
        v.push_back(SDL_Vertex{{in.position.x, in.position.y}, ToSdl(in.color), {in.uv.x, in.uv.y}});
    Submit(texture, v, indices);
}

void Renderer::FillRect(const Rect& rect, Color color) {
    if (color.a <= 0.f || rect.w <= 0.f || rect.h <= 0.f || ClipIsEmpty()) return;
    const SDL_Color c = ToSdl(color);
    if (DrawsByHand()) {
        // With the back-end's arithmetic (colour times alpha, then the
        // premultiplied blend; an opaque colour replaces) over the rectangle
        // it would cover: whole pixels by truncation, at least one each way.
        const uint32_t a = c.a, r = c.r * a / 255, g = c.g * a / 255, b = c.b * a / 255;
        const int w = std::max(int(rect.w), 1), h = std::max(int(rect.h), 1);
        m_veilRow.premultiplied.assign(size_t(w), a << 24 | r << 16 | g << 8 | b);
        BlendIntoFrame(m_veilRow, 0, BlendPart{0, 0, w, h, true}, int(rect.x), int(rect.y));
        ++m_drawCalls;
        return;
    }
    LandHeldClear();
    SDL_SetRenderDrawColor(m_sdl, c.r, c.g, c.b, c.a);
    const SDL_FRect r{rect.x, rect.y, rect.w, rect.h};
    // Blending an opaque colour gives the colour itself: a plain fill is the
    // same pixels at memset speed.
    if (c.a == 255) SDL_SetRenderDrawBlendMode(m_sdl, SDL_BLENDMODE_NONE);
    SDL_RenderFillRectF(m_sdl, &r);
    if (c.a == 255) SDL_SetRenderDrawBlendMode(m_sdl, SDL_BLENDMODE_BLEND);
    ++m_drawCalls;
}

void Renderer::DrawRectOutline(const Rect& rect, Color color, float thickness) {
    FillRect({rect.x, rect.y, rect.w, thickness}, color);
    FillRect({rect.x, rect.y + rect.h - thickness, rect.w, thickness}, color);
    // The side strips stop short of the top and bottom ones, so a see-through colour is not
    // blended twice in the corners. A 40-pixel height with thickness 2 leaves 36; when nothing is
    // left, FillRect skips them.
    FillRect({rect.x, rect.y + thickness, thickness, rect.h - 2 * thickness}, color);
    FillRect({rect.x + rect.w - thickness, rect.y + thickness, thickness, rect.h - 2 * thickness}, color);
}

Rect Renderer::currentClip() const {
    if (m_clips.empty()) return Rect{0, 0, float(width()), float(height())};
    return m_clips.back();
}

void Renderer::PushClip(const Rect& rect) {
    // Intersecting with the current clip means a nested clip can shrink the area but not widen it.
    // The first one is limited to the viewport.
    m_clips.push_back(Intersect(currentClip(), rect));
    ApplyClip();
}

void Renderer::PopClip() {
    if (m_clips.empty()) {
        log::Warning("PopClip without a matching PushClip");
        return;
    }
    m_clips.pop_back();
    // Hands the enclosing clip back to SDL, or lifts clipping when the stack is empty.
    ApplyClip();
}

void Renderer::ApplyClip() {
    if (m_clips.empty()) {
        SDL_RenderSetClipRect(m_sdl, nullptr);
        return;
    }
    const Rect& c = m_clips.back();
    if (c.w <= 0.f || c.h <= 0.f) return;  // nothing draws (ClipIsEmpty)
    // Whole pixels covering the clip; a pixel is kept if its centre is inside.
    const int x0 = int(std::lround(c.x)), y0 = int(std::lround(c.y));
    const int x1 = int(std::lround(c.x + c.w)), y1 = int(std::lround(c.y + c.h));
    const SDL_Rect r{x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
    SDL_RenderSetClipRect(m_sdl, &r);
}

Image Renderer::ReadPixels() const { return ReadPixels(Rect{0, 0, float(outputWidth()), float(outputHeight())}); }

Image Renderer::ReadPixels(const Rect& area) const {
    Image img;
    const Rect a = Intersect(area, Rect{0, 0, float(outputWidth()), float(outputHeight())});
    const SDL_Rect r{int(a.x), int(a.y), int(a.w), int(a.h)};
    if (r.w <= 0 || r.h <= 0) return img;
    img.width = r.w;
    img.height = r.h;
    img.rgba.resize(size_t(r.w) * size_t(r.h) * 4);
    LandHeldClear();
    // Reading is limited to the viewport: lift it for the read.
    if (m_hasViewport) SDL_RenderSetViewport(m_sdl, nullptr);
    const bool ok = SDL_RenderReadPixels(m_sdl, &r, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), r.w * 4) == 0;
    if (m_hasViewport) {
        const SDL_Rect v{int(m_viewport.x), int(m_viewport.y), int(m_viewport.w), int(m_viewport.h)};
        SDL_RenderSetViewport(m_sdl, &v);
    }
    if (!ok) {
        log::Error(std::string("Reading the frame failed: ") + SDL_GetError());
        return Image{};
    }
    return img;
}

bool Renderer::SaveScreenshot(const std::string& path) const {
    const Image img = ReadPixels();
    // A failed read arrives as an empty image, which SavePNG refuses and reports with false.
    return img.SavePNG(path);
}

}  // namespace engine
