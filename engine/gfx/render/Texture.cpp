// Texture loading: SVG rasterised per size bucket, bitmaps decoded once, and a
// checker placeholder for anything that fails.
#include "engine/gfx/render/Texture.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <span>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/gfx/render/ImageProbe.h"

namespace engine {

namespace {

bool IsSvgName(std::string_view name) {
    // Asked on every draw: no copy of the name.
    if (name.size() < 4) return false;
    const std::string_view ext = name.substr(name.size() - 4);
    return std::equal(ext.begin(), ext.end(), ".svg",
                      [](char a, char b) { return std::tolower((unsigned char)a) == b; });
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The SVG loader renders whatever it parsed of a truncated file (often
// nothing), so a file cut short must be caught here to get the placeholder.
// Bounded and never blocking: art is a few kilobytes, and whatever is not a
// regular file (a FIFO put in its place) is no picture to draw.
std::string ReadText(const std::string& path) {
    Files::ReadResult file = Files::ReadBounded(path, ImageProbe::kMaxFileBytes, "a picture");
    return file.ok() ? std::move(file.bytes) : std::string();
}

bool LooksComplete(const std::string& text) {
    return text.find("<svg") != std::string::npos && text.find("</svg>") != std::string::npos;
}

// Whole, and declaring a size the rasteriser may be asked for: asked for its
// natural size, the decoder rasterises at the size the document declares,
// whatever it is.
bool SvgDrawable(const std::string& path, const std::string& text) {
    if (!LooksComplete(text)) return false;
    std::string error;
    if (!ImageProbe::SvgSizeWithin(text, error)) {
        log::Error("Picture " + path + " refused: " + error);
        return false;
    }
    return true;
}

// A whole number of pixels ("96" or "96px"), else 0.
int PixelAttribute(std::string_view tag, std::string_view name) {
    size_t at = 0;
    while ((at = tag.find(name, at)) != std::string_view::npos) {
        const bool wordStart =
            at > 0 && (tag[at - 1] == ' ' || tag[at - 1] == '\n' || tag[at - 1] == '\t' || tag[at - 1] == '\r');
        at += name.size();
        if (!wordStart || tag.substr(at, 2) != "=\"") continue;
        const size_t begin = at + 2, end = tag.find('"', begin);
        if (end == std::string_view::npos) return 0;
        std::string_view v = tag.substr(begin, end - begin);
        if (v.size() > 2 && v.substr(v.size() - 2) == "px") v.remove_suffix(2);
        if (v.empty() || v.size() > 6) return 0;
        int n = 0;
        for (char c : v) {
            if (c < '0' || c > '9') return 0;
            n = n * 10 + (c - '0');
        }
        return n;
    }
    return 0;
}

// The size the rasteriser gives a picture drawn at its own size, read from
// the root's width and height when both are whole pixels; {0, 0} when they
// are missing or in other units, and the picture must be drawn to know.
std::pair<int, int> DeclaredSvgSize(const std::string& text) {
    const size_t open = text.find("<svg");
    if (open == std::string::npos) return {0, 0};
    const size_t close = text.find('>', open);
    if (close == std::string::npos) return {0, 0};
    const std::string_view tag = std::string_view(text).substr(open, close - open);
    return {PixelAttribute(tag, "width"), PixelAttribute(tag, "height")};
}

// From the text already read (and checked): each picture file is read once.
SurfacePtr LoadSvg(const std::string& text, int width, int height) {
    SDL_RWops* rw = SDL_RWFromConstMem(text.data(), int(text.size()));
    if (!rw) return nullptr;
    SurfacePtr surface(IMG_LoadSizedSVG_RW(rw, width, height));
    SDL_RWclose(rw);
    return surface;
}

// Large rasters are kept on disk between runs: nanosvg takes some 25 ms for
// a full-screen picture (the splash, the ground tile) and the first frame
// waits for them. The name holds a hash of the text, the size and the
// rasteriser's version, so a changed picture or library is drawn afresh;
// anything that does not read back whole is drawn afresh too. Small rasters
// cost less to draw than to read.
#ifndef __EMSCRIPTEN__
constexpr int kCachedRasterPixels = 256 * 1024;
constexpr char kRasterMagic[8] = {'T', 'W', 'R', 'A', 'S', 'T', '1', '\n'};

std::string RasterCacheFolder() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/tollway/pictures";
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return std::string(home) + "/.cache/tollway/pictures";
    return {};
}

std::string RasterCachePath(const std::string& text, int width, int height) {
    const std::string folder = RasterCacheFolder();
    if (folder.empty()) return {};
    uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a
    for (unsigned char c : text) h = (h ^ c) * 0x100000001b3ull;
    const SDL_version* v = IMG_Linked_Version();
    char name[96];
    std::snprintf(name, sizeof name, "%016llx-%dx%d-img%d.%d.%d.rgba", static_cast<unsigned long long>(h), width,
                  height, v->major, v->minor, v->patch);
    return folder + "/" + name;
}

struct RasterHeader {
    char magic[8];
    uint32_t width, height, format;
};

// Read straight into the surface: a full-screen raster is megabytes, read at
// every start. Only a regular file of exactly the expected length is taken
// (never blocking on whatever else might stand under the name).
SurfacePtr ReadCachedRaster(const std::string& path, int width, int height) {
    const size_t row = size_t(width) * 4;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    auto readAll = [fd](void* to, size_t n) {
        auto* p = static_cast<char*>(to);
        while (n > 0) {
            const ssize_t got = ::read(fd, p, n);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return false;
            p += got;
            n -= size_t(got);
        }
        return true;
    };
    SurfacePtr surface;
    struct stat st {};
    RasterHeader head;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        uint64_t(st.st_size) == sizeof head + uint64_t(row) * uint64_t(height) && readAll(&head, sizeof head) &&
        std::memcmp(head.magic, kRasterMagic, sizeof kRasterMagic) == 0 && head.width == uint32_t(width) &&
        head.height == uint32_t(height) && SDL_BYTESPERPIXEL(head.format) == 4)
        surface.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, head.format));
    bool whole = surface != nullptr;
    for (int y = 0; whole && y < height; ++y)
        whole = readAll(static_cast<uint8_t*>(surface->pixels) + size_t(y) * size_t(surface->pitch), row);
    // A raster in use is young: the folder's budget drops the oldest first.
    if (whole) ::futimens(fd, nullptr);
    ::close(fd);
    return whole ? std::move(surface) : nullptr;
}

// Every window size adds rasters; the folder keeps to a budget, the least
// recently used going first (never the one just written).
constexpr uintmax_t kRasterCacheBudget = 48u << 20;

void PruneRasterCache(const std::filesystem::path& folder, const std::filesystem::path& keep) {
    namespace fs = std::filesystem;
    struct Kept {
        fs::path path;
        fs::file_time_type used;
        uintmax_t size;
    };
    std::vector<Kept> files;
    uintmax_t total = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() != ".rgba" || !it->is_regular_file(ec)) continue;
        const uintmax_t size = it->file_size(ec);
        const fs::file_time_type used = it->last_write_time(ec);
        if (ec) continue;
        total += size;
        if (it->path() != keep) files.push_back({it->path(), used, size});
    }
    std::sort(files.begin(), files.end(), [](const Kept& a, const Kept& b) { return a.used < b.used; });
    for (const Kept& f : files) {
        if (total <= kRasterCacheBudget) break;
        if (fs::remove(f.path, ec)) total -= f.size;
    }
}

void WriteCachedRaster(const std::string& path, const SDL_Surface& surface) {
    if (surface.format->BytesPerPixel != 4) return;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (ec) return;
    RasterHeader head;
    std::memcpy(head.magic, kRasterMagic, sizeof kRasterMagic);
    head.width = uint32_t(surface.w);
    head.height = uint32_t(surface.h);
    head.format = surface.format->format;
    std::vector<uint8_t> bytes(sizeof head + size_t(surface.w) * size_t(surface.h) * 4);
    std::memcpy(bytes.data(), &head, sizeof head);
    for (int y = 0; y < surface.h; ++y)
        std::memcpy(bytes.data() + sizeof head + size_t(y) * size_t(surface.w) * 4,
                    static_cast<const uint8_t*>(surface.pixels) + size_t(y) * size_t(surface.pitch),
                    size_t(surface.w) * 4);
    std::string error;
    // A cache that cannot be written only costs the next start its time.
    if (!Files::WriteAtomically(path, std::span<const uint8_t>(bytes), error)) {
        log::Debug("Picture cache not written: " + error);
        return;
    }
    PruneRasterCache(std::filesystem::path(path).parent_path(), path);
}

// The raster of an SVG at a size, from the disk cache when it is large.
SurfacePtr RasteriseSvg(const std::string& text, int width, int height) {
    if (width <= 0 || height <= 0 || int64_t(width) * height < kCachedRasterPixels) return LoadSvg(text, width, height);
    const std::string path = RasterCachePath(text, width, height);
    if (path.empty()) return LoadSvg(text, width, height);
    if (SurfacePtr kept = ReadCachedRaster(path, width, height)) return kept;
    SurfacePtr surface = LoadSvg(text, width, height);
    if (surface && surface->w == width && surface->h == height) WriteCachedRaster(path, *surface);
    return surface;
}

#else
// The page's files live in its memory and go with it: nothing to keep.
SurfacePtr RasteriseSvg(const std::string& text, int width, int height) { return LoadSvg(text, width, height); }
#endif

// Bitmaps are read once, bounded, and their header checked before SDL_image
// sees them: a picture that claims a huge size is refused without decoding,
// and the decoder gets exactly the bytes that were checked.
SurfacePtr DecodeBitmap(const std::string& path, std::string& error) {
    const Files::ReadResult file = Files::ReadBounded(path, ImageProbe::kMaxFileBytes, "a picture");
    if (file.status == Files::ReadStatus::Missing) {
        error = "file not found";
        return nullptr;
    }
    if (!file.ok()) {
        error = file.error;
        return nullptr;
    }
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(file.bytes.data()), file.bytes.size());
    const std::optional<ImageProbe::Header> header = ImageProbe::Check(bytes, error);
    if (!header) return nullptr;
    SDL_RWops* rw = SDL_RWFromConstMem(file.bytes.data(), int(file.bytes.size()));
    SurfacePtr surface(rw ? IMG_LoadTyped_RW(rw, 1, ImageProbe::DecoderName(header->format)) : nullptr);
    if (!surface) {
        error = IMG_GetError();
        return nullptr;
    }
    // A decoder that disagrees with the header it was given is not trusted.
    if (uint32_t(surface->w) != header->width || uint32_t(surface->h) != header->height) {
        error = "decoded size differs from the declared one";
        return nullptr;
    }
    return surface;
}

}  // namespace

bool Texture::CanDecode(const std::string& path, std::string& error) {
    SurfacePtr surface;
    if (IsSvgName(path)) {
        const std::string text = ReadText(path);
        if (SvgDrawable(path, text)) surface = LoadSvg(text, 0, 0);
    } else {
        surface = DecodeBitmap(path, error);
        if (!surface) {
            error = "cannot decode picture " + path + (error.empty() ? std::string() : ": " + error);
            return false;
        }
    }
    if (surface && surface->w > 0 && surface->h > 0) return true;
    const char* why = IMG_GetError();
    error = "cannot decode picture " + path + (why && *why ? std::string(": ") + why : std::string());
    return false;
}

// Takes over the SDL texture: the destructor destroys it as long as valid() still holds.
Texture::Texture(SDL_Texture* texture, int width, int height, std::string name, bool placeholder)
    : m_texture(texture), m_width(width), m_height(height), m_name(std::move(name)), m_placeholder(placeholder) {}

Texture::~Texture() {
    if (m_texture && valid()) SDL_DestroyTexture(m_texture);
}

// The surface stays the caller's to free. A null argument returns null silently, while a failed
// upload is logged as well.
std::shared_ptr<Texture> Texture::FromSurface(SDL_Renderer* renderer, SDL_Surface* surface, std::string name) {
    if (!renderer || !surface) return nullptr;
    SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer, surface);
    if (!tex) {
        log::Error("Could not upload texture \"" + name + "\": " + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
    auto texture = std::make_shared<Texture>(tex, surface->w, surface->h, std::move(name));
    // One colour throughout (a veil, a plain tile): equal 32-bit words mean
    // equal colours whatever the channel order.
    if (surface->format->BytesPerPixel == 4 && surface->w > 0 && surface->h > 0 && SDL_LockSurface(surface) == 0) {
        const auto* base = static_cast<const uint8_t*>(surface->pixels);
        const uint32_t first = *reinterpret_cast<const uint32_t*>(base);
        bool flat = true;
        for (int y = 0; y < surface->h && flat; ++y) {
            // Rows are stepped by pitch in bytes, since a row may be padded beyond its w * 4 bytes
            // of pixels.
            const auto* row = reinterpret_cast<const uint32_t*>(base + size_t(y) * size_t(surface->pitch));
            for (int x = 0; x < surface->w; ++x)
                if (row[x] != first) {
                    flat = false;
                    break;
                }
        }
        if (flat) {
            texture->m_flat = true;
            SDL_GetRGBA(first, surface->format, &texture->m_flatColor[0], &texture->m_flatColor[1],
                        &texture->m_flatColor[2], &texture->m_flatColor[3]);
            // Formats without an alpha channel are opaque, so alpha is set to full.
            if (!surface->format->Amask) texture->m_flatColor[3] = 255;
        }
        SDL_UnlockSurface(surface);
    }
    return texture;
}

TextureCache::TextureCache(SDL_Renderer* renderer) : m_renderer(renderer) {}
TextureCache::~TextureCache() = default;

int TextureCache::SizeBucket(int pixelSize) {
    // Two steps per octave keeps a raster within 1.5x of what is drawn while
    // bounding how many rasters one picture can have.
    if (pixelSize <= 16) return 16;
    // Powers of two grow by half and the sizes between them by a third: 16, 24, 32, 48, 64, 96,
    // 128. A request for 100 therefore gets 128, and anything above 4096 gets 4096.
    int bucket = 16;
    while (bucket < pixelSize && bucket < 4096) {
        const int up = (bucket & (bucket - 1)) == 0 ? bucket + bucket / 2 : (bucket / 3) * 4;
        bucket = up;
    }
    return std::min(bucket, 4096);
}

std::string TextureCache::ResolvePath(const std::string& name) const {
    std::filesystem::path p(name);
    if (p.is_absolute()) return name;
    return (std::filesystem::path(Paths::contentPath()) / p).string();
}

const TextureCache::Natural& TextureCache::LookupNatural(const std::string& name) {
    auto it = m_natural.find(name);
    if (it != m_natural.end()) return it->second;
    Natural n;
    const std::string path = ResolvePath(name);
    SurfacePtr surface;
    if (IsSvgName(name)) {
        // Drawing a whole picture only to learn its size was most of the
        // start-up: the size is in the root element.
        const std::string text = ReadText(path);
        if (SvgDrawable(path, text)) {
            const auto [w, h] = DeclaredSvgSize(text);
            n.svg = text;
            if (w > 0 && h > 0) {
                n.w = w;
                n.h = h;
                n.ok = true;
                return m_natural.emplace(name, std::move(n)).first->second;
            }
            surface = LoadSvg(text, 0, 0);
        }
    } else {
        std::string error;
        surface = DecodeBitmap(path, error);
    }
    if (surface && surface->w > 0 && surface->h > 0) {
        n.w = surface->w;
        n.h = surface->h;
        n.ok = true;
    }
    return m_natural.emplace(name, std::move(n)).first->second;
}

bool TextureCache::Exists(std::string_view name) { return LookupNatural(std::string(name)).ok; }

Vec2 TextureCache::NaturalSize(std::string_view nameView) {
    const auto known = m_natural.find(nameView);
    const Natural& n = known != m_natural.end() ? known->second : LookupNatural(std::string(nameView));
    if (!n.ok) return {64.f, 64.f};
    return {float(n.w), float(n.h)};
}

// Built on first use and shared by all failed names. A failure here returns null and stores
// nothing, so the next call tries again.
TexturePtr TextureCache::Placeholder() {
    if (m_placeholder) return m_placeholder;
    // Magenta/black checker: impossible to mistake for real art.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    for (int y = 0; y < 64; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < 64; ++x) {
            // Squares of 8 pixels: (0,0) is magenta, (8,0) gives 1 and is black, (8,8) gives 2 and
            // is magenta again.
            const bool on = ((x / 8) + (y / 8)) % 2 == 0;
            row[x] = on ? SDL_MapRGBA(s->format, 255, 0, 255, 255) : SDL_MapRGBA(s->format, 0, 0, 0, 255);
        }
    }
    SDL_Texture* tex = SDL_CreateTextureFromSurface(m_renderer, s);
    SDL_FreeSurface(s);
    if (!tex) return nullptr;
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
    m_placeholder = std::make_shared<Texture>(tex, 64, 64, "<placeholder>", true);
    return m_placeholder;
}

TexturePtr TextureCache::SoftDisc() {
    if (m_softDisc) return m_softDisc;
    constexpr int kSize = 64;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return Placeholder();
    const float r = kSize * 0.5f;
    for (int y = 0; y < kSize; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < kSize; ++x) {
            // Sampling at pixel centres keeps the disc symmetric: columns 0 and 63 give -0.984 and
            // +0.984.
            const float dx = (float(x) + 0.5f - r) / r, dy = (float(y) + 0.5f - r) / r;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Solid core, smooth falloff over the outer third.
            const float a = d >= 1.f ? 0.f : (d <= 0.66f ? 1.f : 1.f - (d - 0.66f) / 0.34f);
            // Smoothstep eases both ends of the falloff. At d = 0.83 the linear value is 0.5,
            // which stays 0.5 and is stored as alpha 127. The colour is white throughout, so a
            // tint can colour it.
            row[x] = SDL_MapRGBA(s->format, 255, 255, 255, Uint8(a * a * (3 - 2 * a) * 255.f));
        }
    }
    m_softDisc = Texture::FromSurface(m_renderer, s, "<soft disc>");
    SDL_FreeSurface(s);
    return m_softDisc ? m_softDisc : Placeholder();
}

TexturePtr TextureCache::Get(std::string_view nameView, int pixelSize) {
    const bool svg = IsSvgName(nameView);
    int bucket = 0;
    if (svg && pixelSize > 0) bucket = SizeBucket(pixelSize);
    // Found without making a string: this runs for every picture drawn.
    if (auto it = m_textures.find(std::pair<std::string_view, int>(nameView, bucket)); it != m_textures.end())
        return it->second;
    const std::string name(nameView);
    const auto key = std::make_pair(name, bucket);

    const std::string path = ResolvePath(name);
    SurfacePtr surface;
    std::string error;
    if (name.empty()) {
        error = "empty name";
    } else if (svg) {
        const Natural& n = LookupNatural(name);
        if (n.ok) {
            int w = n.w, h = n.h;
            if (bucket > 0) {
                const float scale = float(bucket) / float(std::max(n.w, n.h));
                w = std::max(1, int(float(n.w) * scale + 0.5f));
                h = std::max(1, int(float(n.h) * scale + 0.5f));
            }
            surface = RasteriseSvg(n.svg, w, h);
        }
        if (!surface) error = std::filesystem::exists(path) ? "not a readable SVG" : "file not found";
    } else {
        surface = DecodeBitmap(path, error);
    }

    TexturePtr tex;
    if (surface) {
        ++m_loads;
        tex = Texture::FromSurface(m_renderer, surface.get(), name);
    }
    if (!tex) {
        if (m_reportedMissing.insert(name).second) {
            log::Error("Texture \"" + name + "\" could not be loaded from " + path + " (" +
                       (error.empty() ? std::string("upload failed") : error) + "); drawing a placeholder");
        }
        tex = Placeholder();
    }
    m_textures[key] = tex;
    return tex;
}

// Forgets failures along with textures, so the next Get reads the disk and may report again.
// Textures still held through a TexturePtr elsewhere live on until released.
void TextureCache::Clear() {
    m_textures.clear();
    m_natural.clear();
    m_reportedMissing.clear();
    m_placeholder.reset();
    m_softDisc.reset();
}

}  // namespace engine
