// GPU textures and the cache that loads them by content-relative name
// ("art/booth.svg"). Vector art is rasterised at the size it is drawn at
// (rounded up to a size bucket) so it stays crisp on any screen; a missing or
// broken file is logged once and replaced by a visible checker placeholder.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "engine/core/Math.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Surface;

namespace engine {

class Texture {
public:
    // Takes ownership of the SDL texture.
    Texture(SDL_Texture* texture, int width, int height, std::string name, bool placeholder = false);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    SDL_Texture* sdl() const { return m_texture; }
    int width() const { return m_width; }  // pixels of this raster
    int height() const { return m_height; }
    const std::string& name() const { return m_name; }
    bool isPlaceholder() const { return m_placeholder; }
    // Never reused, unlike SDL's texture addresses: keys drawing caches.
    uint64_t serial() const { return m_serial; }
    // Call after changing the pixels in place (SDL_UpdateTexture): pictures
    // made from the old ones are not reused.
    void PixelsChanged() {
        m_serial = ++s_serials;
        m_flat = false;
    }
    // Every pixel the same colour (known for uploaded surfaces): drawing it
    // is filling a rectangle with that colour.
    bool isFlat() const { return m_flat; }
    const uint8_t* flatColor() const { return m_flatColor; }  // r, g, b, a
    // False once the renderer it was made for is gone (SDL freed it then).
    bool valid() const { return m_epoch == s_epoch; }

    // Call right before destroying an SDL renderer: its textures die with it,
    // so every Texture made so far must neither draw nor free itself again.
    static void InvalidateAll() { ++s_epoch; }

    // Uploads a surface (any format); nullptr on failure (logged).
    static std::shared_ptr<Texture> FromSurface(SDL_Renderer* renderer, SDL_Surface* surface, std::string name);
    // Whether the picture file at `path` decodes into a non-empty image, with
    // the reason in `error` when it does not. Needs no renderer, so callers
    // can check downloaded pictures before anything tries to show them.
    static bool CanDecode(const std::string& path, std::string& error);

private:
    SDL_Texture* m_texture;
    int m_width, m_height;
    std::string m_name;
    bool m_placeholder;
    bool m_flat = false;
    uint8_t m_flatColor[4] = {0, 0, 0, 0};
    uint64_t m_epoch = s_epoch;
    uint64_t m_serial = ++s_serials;
    static inline uint64_t s_epoch = 0;
    static inline uint64_t s_serials = 0;
};

using TexturePtr = std::shared_ptr<Texture>;

class TextureCache {
public:
    explicit TextureCache(SDL_Renderer* renderer);
    ~TextureCache();

    // Returns the texture for a content file. For SVG, `pixelSize` is the
    // largest side it will be drawn at (0 = its natural size); PNG and other
    // bitmaps ignore it. Never null: failures give the placeholder.
    TexturePtr Get(std::string_view name, int pixelSize = 0);

    // Natural size in pixels (SVG: its declared width/height; bitmap: its
    // pixels). The placeholder reports 64×64.
    Vec2 NaturalSize(std::string_view name);

    // True if the file loads (without logging a failure).
    bool Exists(std::string_view name);

    TexturePtr Placeholder();
    // A white disc with a soft edge (64 px), the default particle.
    TexturePtr SoftDisc();

    // Bucket an SVG raster of `pixelSize` is made at (exposed for tests).
    static int SizeBucket(int pixelSize);

    void Clear();
    uint64_t loadCount() const { return m_loads; }  // rasterisations/decodes done

private:
    struct Natural {
        int w = 0, h = 0;
        bool ok = false;
        std::string svg;  // the file's text, rasterised from here at every size
    };
    const Natural& LookupNatural(const std::string& name);
    std::string ResolvePath(const std::string& name) const;

    // Found by a view of the name too, and hashed: every picture drawn asks.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    // (name, size bucket).
    struct KeyHash {
        using is_transparent = void;
        template <class P>
        size_t operator()(const P& k) const {
            return std::hash<std::string_view>{}(std::string_view(k.first)) ^
                   (size_t(uint32_t(k.second)) * 0x9E3779B97F4A7C15ull);
        }
    };
    struct KeyEqual {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return std::string_view(a.first) == std::string_view(b.first) && a.second == b.second;
        }
    };
    SDL_Renderer* m_renderer;
    std::unordered_map<std::pair<std::string, int>, TexturePtr, KeyHash, KeyEqual> m_textures;
    std::unordered_map<std::string, Natural, NameHash, std::equal_to<>> m_natural;
    std::set<std::string> m_reportedMissing;
    TexturePtr m_placeholder;
    TexturePtr m_softDisc;
    uint64_t m_loads = 0;
};

}  // namespace engine
