// System fonts through SDL2_ttf, text measuring and cached text rasters.
#include "engine/gfx/render/Font.h"

#include <algorithm>
#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/gfx/render/Renderer.h"

namespace engine {

namespace {

// A font file mapped into memory once for every size opened from it: the
// library then reads it from memory instead of thousands of small reads of
// the file per size. Only the pages it touches are loaded. Mappings live as
// long as the process (fonts may be opened again after CloseAll).
struct MappedFile {
    // Stays null when the file could not be mapped; FontLibrary::Get then opens the font by its
    // path instead.
    const void* data = nullptr;
    size_t size = 0;
};

// The returned reference stays good because map nodes do not move and entries are never erased. A
// failed mapping is stored as well, so that path is not tried again.
const MappedFile& MapFont(const std::string& path) {
    static std::map<std::string, MappedFile> mapped;
    if (auto it = mapped.find(path); it != mapped.end()) return it->second;
    MappedFile m;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        struct stat st {};
        // An empty file is left unmapped, since mmap refuses a length of zero.
        if (::fstat(fd, &st) == 0 && st.st_size > 0) {
            // The mapping stays in place after the descriptor is closed below.
            void* p = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (p != MAP_FAILED) {
                m.data = p;
                m.size = size_t(st.st_size);
            }
        }
        ::close(fd);
    }
    return mapped.emplace(path, m).first->second;
}

// Counts the text rasters made by all TextTexture objects together; each object also keeps its own
// count.
uint64_t g_totalRenders = 0;

struct FontKey {
    FontFamily family;
    int size;
    bool bold;
    // The defaulted comparison orders keys by family, then size, then bold, which is what std::map
    // needs.
    auto operator<=>(const FontKey&) const = default;
};

// A value may be null, for a font that failed to open, and one font may sit under two keys when
// CJK fell back to Latin.
std::map<FontKey, TTF_Font*>& OpenFonts() {
    static std::map<FontKey, TTF_Font*> fonts;
    return fonts;
}

std::map<std::pair<FontFamily, bool>, std::string>& ResolvedPaths() {
    static std::map<std::pair<FontFamily, bool>, std::string> paths;
    return paths;
}

// The error is logged once, but each later call tries again. After CloseAll has shut the library
// down, the next call starts it anew.
bool EnsureTtf() {
    if (TTF_WasInit()) return true;
    if (TTF_Init() != 0) {
        static bool reported = false;
        if (!reported) log::Error(std::string("Text rendering unavailable: ") + TTF_GetError());
        reported = true;
        return false;
    }
    return true;
}

// Lists full paths in order of preference without checking that they exist. For bold CJK that is
// bold then regular in the content folder, then bold in every system folder, then regular in every
// system folder.
std::vector<std::string> Candidates(FontFamily family, bool bold) {
    std::vector<std::string> files;
    std::vector<std::string> dirs;
    if (family == FontFamily::Latin) {
        files = {bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf"};
        dirs = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF"};
    } else {
        files = {bold ? "NotoSansCJK-Bold.ttc" : "NotoSansCJK-Regular.ttc"};
        if (bold) files.push_back("NotoSansCJK-Regular.ttc");  // bold missing: regular still shows the text
        dirs = {"/usr/share/fonts/opentype/noto", "/usr/share/fonts/noto-cjk", "/usr/share/fonts/google-noto-cjk",
                "/usr/share/fonts/truetype/noto"};
    }
    std::vector<std::string> out;
    // A font dropped into the content folder wins over the system's.
    for (const auto& f : files) out.push_back((std::filesystem::path(Paths::contentPath()) / "fonts" / f).string());
    for (const auto& f : files)
        for (const auto& d : dirs) out.push_back(d + "/" + f);
    // The regular face goes last, so bold Latin text falls back to it only when no bold file is
    // found.
    if (family == FontFamily::Latin && bold) {
        for (const auto& d : dirs) out.push_back(d + "/DejaVuSans.ttf");
    }
    return out;
}

// Decodes one code point; advances i. Malformed bytes read as U+FFFD.
uint32_t NextCodePoint(std::string_view s, size_t& i) {
    // The caller must make sure that i < s.size(). Every path below moves i forward, so a loop
    // over the text always ends.
    const auto c = static_cast<unsigned char>(s[i]);
    int extra = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
        ++i;
        return c;
    }
    // The lead byte's top bits give the number of bytes that follow, and its low bits start the
    // value. E3 81 82 begins with 3, then becomes 0xC1 and finally 0x3042.
    if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        // A stray continuation byte or an impossible lead byte is passed over alone.
        ++i;
        return 0xFFFD;
    }
    // The sequence is cut off by the end of the text, so the rest is consumed as one replacement
    // character.
    if (i + size_t(extra) >= s.size()) {
        i = s.size();
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto cc = static_cast<unsigned char>(s[i + size_t(k)]);
        if ((cc & 0xC0) != 0x80) {
            // Stops at the offending byte without consuming it. In C3 41 the C3 reads as U+FFFD
            // and the 41 is then decoded as the letter A.
            i += size_t(k);
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += size_t(extra) + 1;
    return cp;
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Renders the block in white (tinted later); nullptr for empty text.
SurfacePtr RenderBlock(std::string_view text, const TextStyle& style) {
    if (text.empty()) return nullptr;
    // The same rounding as in MeasureText, so both ask for the same font size; sizes that round to
    // zero or below become 1.
    const int px = std::max(1, int(std::lround(style.size)));
    TTF_Font* font = FontLibrary::Get(FontLibrary::FamilyFor(text), px, style.bold);
    if (!font) return nullptr;
    const int align = style.align == TextAlign::Center  ? TTF_WRAPPED_ALIGN_CENTER
                      : style.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                        : TTF_WRAPPED_ALIGN_LEFT;
    // Alignment is a setting of the shared font object, so it is set before every render and not
    // left over from another label.
    TTF_SetFontWrappedAlign(font, align);
    // A string_view need not end in a zero byte, which the C call requires.
    const std::string s(text);
    // The width is cut to whole pixels. With 0, SDL_ttf breaks lines only at newlines.
    const int wrap = std::max(0, int(style.wrapWidth));
    SurfacePtr surface(TTF_RenderUTF8_Blended_Wrapped(font, s.c_str(), SDL_Color{255, 255, 255, 255}, Uint32(wrap)));
    if (!surface) {
        static bool reported = false;
        if (!reported) log::Warning(std::string("Text could not be rendered: ") + TTF_GetError());
        reported = true;
    }
    return surface;
}

}  // namespace

// The outcome is remembered per family and weight, including an empty path when nothing was found,
// so the disk search and the error happen once until CloseAll clears them.
std::string FontLibrary::PathOf(FontFamily family, bool bold) {
    const auto key = std::make_pair(family, bold);
    auto& resolved = ResolvedPaths();
    if (auto it = resolved.find(key); it != resolved.end()) return it->second;
    std::string found;
    const auto candidates = Candidates(family, bold);
    for (const auto& c : candidates) {
        // The error_code form reports an unreadable path as not a file instead of throwing.
        std::error_code ec;
        if (std::filesystem::is_regular_file(c, ec)) {
            found = c;
            break;
        }
    }
    if (found.empty()) {
        std::string tried;
        for (const auto& c : candidates) tried += "\n  " + c;
        log::Error(std::string("No ") + (family == FontFamily::Latin ? "Latin" : "Japanese") + (bold ? " bold" : "") +
                   " font found; install fonts-dejavu-core and fonts-noto-cjk. Tried:" + tried);
    }
    resolved[key] = found;
    return found;
}

TTF_Font* FontLibrary::Get(FontFamily family, int pixelSize, bool bold) {
    if (!EnsureTtf()) return nullptr;
    // Clamped before the key is built, so requests for 1024 and 2000 share one font.
    pixelSize = std::clamp(pixelSize, 1, 1024);
    const FontKey key{family, pixelSize, bold};
    auto& fonts = OpenFonts();
    // A stored null is returned too: a font that failed is not tried again until CloseAll.
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    TTF_Font* font = nullptr;
    const std::string path = PathOf(family, bold);
    if (!path.empty()) {
        // CJK collections: face 0 is Japanese.
        const MappedFile& file = MapFont(path);
        // The 1 makes SDL_ttf close the stream together with the font. The font keeps reading the
        // mapped bytes while it is open, which is why MapFont never unmaps them.
        if (file.data)
            font = TTF_OpenFontIndexRW(SDL_RWFromConstMem(file.data, int(file.size)), 1, pixelSize, 0);
        else
            font = TTF_OpenFontIndex(path.c_str(), pixelSize, 0);
        if (!font) {
            log::Error("Could not open font " + path + ": " + TTF_GetError());
            // A broken override in the content folder must not blank every
            // label: the next copy that opens (the system's) is used instead.
            const auto candidates = Candidates(family, bold);
            // Starts after the path that failed, so only less preferred files are tried; if the
            // path is not in the list, the loop does not run.
            auto it = std::find(candidates.begin(), candidates.end(), path);
            for (it = it == candidates.end() ? it : std::next(it); it != candidates.end() && !font; ++it) {
                std::error_code ec;
                if (!std::filesystem::is_regular_file(*it, ec)) continue;
                font = TTF_OpenFontIndex(it->c_str(), pixelSize, 0);
                if (font) {
                    log::Warning("Using the font " + *it + " instead of " + path);
                    // Later sizes of this family and weight go straight to the file that worked.
                    ResolvedPaths()[std::make_pair(family, bold)] = *it;
                }
            }
        }
    }
    // At most one level of recursion, as the Latin call cannot enter this branch. Characters
    // missing there may not show, but the text still has a font.
    if (!font && family == FontFamily::CJK) font = Get(FontFamily::Latin, pixelSize, bold);
    fonts[key] = font;
    return font;
}

// Picks one family for the whole text: the first character that Latin lacks and CJK has decides
// for CJK. If neither has it, the search goes on and may end at Latin.
FontFamily FontLibrary::FamilyFor(std::string_view utf8) {
    TTF_Font* latin = nullptr;
    TTF_Font* cjk = nullptr;
    for (size_t i = 0; i < utf8.size();) {
        const uint32_t cp = NextCodePoint(utf8, i);
        if (cp < 0x250 || cp == '\n' || cp == 0xFFFD) continue;  // Latin ranges DejaVu always covers
        // Fonts are opened only when a character needs checking, so plain Latin text opens none
        // here. Size 16 serves just as a probe for glyphs.
        if (!latin) latin = Get(FontFamily::Latin, 16, false);
        if (latin && TTF_GlyphIsProvided32(latin, cp)) continue;
        if (!cjk) cjk = Get(FontFamily::CJK, 16, false);
        // When CJK fell back to Latin both pointers are equal, and asking the same font again
        // would be pointless.
        if (cjk && cjk != latin && TTF_GlyphIsProvided32(cjk, cp)) return FontFamily::CJK;
    }
    return FontFamily::Latin;
}

// Font pointers handed out earlier are invalid after this. The caches are emptied too, so the next
// Get searches the disk and opens fonts afresh.
void FontLibrary::CloseAll() {
    auto& fonts = OpenFonts();
    // A font stored under both a CJK and a Latin key must be closed only once.
    std::vector<TTF_Font*> unique;
    for (auto& [key, font] : fonts)
        if (font && std::find(unique.begin(), unique.end(), font) == unique.end()) unique.push_back(font);
    for (TTF_Font* f : unique) TTF_CloseFont(f);
    fonts.clear();
    ResolvedPaths().clear();
    if (TTF_WasInit()) TTF_Quit();
}

Vec2 MeasureText(std::string_view utf8, const TextStyle& style) {
    if (utf8.empty()) return {0, 0};
    const int px = std::max(1, int(std::lround(style.size)));
    TTF_Font* font = FontLibrary::Get(FontLibrary::FamilyFor(utf8), px, style.bold);
    if (!font) return {0, 0};
    // A single line can be measured from the font alone, without rendering or caching.
    const bool oneLine = style.wrapWidth <= 0 && utf8.find('\n') == std::string_view::npos;
    if (oneLine) {
        int w = 0, h = 0;
        const std::string s(utf8);
        if (TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return {0, 0};
        return {float(w), float(h)};
    }
    // Wrapped blocks: the wrapper itself is the only exact measure.
    static std::map<std::tuple<std::string, int, bool, int>, Vec2> cache;
    // Built from the rounded size and the whole-pixel width that RenderBlock uses, so sizes 15.6
    // and 16 share an entry.
    const auto key = std::make_tuple(std::string(utf8), px, style.bold, int(style.wrapWidth));
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    // Keeps the cache from growing without end when texts change often; dropped entries are simply
    // measured again.
    if (cache.size() > 2048) cache.clear();
    // Renders the whole block just to read its size. A failed render is cached as 0 by 0.
    SurfacePtr s = RenderBlock(utf8, style);
    const Vec2 size = s ? Vec2{float(s->w), float(s->h)} : Vec2{0, 0};
    cache[key] = size;
    return size;
}

// Only marks the text as changed; rendering waits for the next Get, so several changes in a frame
// cost one raster.
bool TextTexture::SetText(std::string_view utf8) {
    if (utf8 == m_text) return false;
    m_text = std::string(utf8);
    m_dirty = true;
    return true;
}

bool TextTexture::SetStyle(const TextStyle& style) {
    // Compared before the style is overwritten. The new style is stored either way, so a colour
    // that leaves the layout alone reaches Draw without a new raster.
    const bool relayout = !style.SameLayout(m_style);
    m_style = style;
    if (relayout) m_dirty = true;
    return relayout;
}

// The texture stays owned by this object, and the pointer is good only until the next rebuild. It
// is null for empty text or a failed render.
const Texture* TextTexture::Get(Renderer& renderer) {
    if (m_texture && !m_texture->valid()) m_dirty = true;
    if (m_dirty) {
        // Cleared before rendering, so a text that fails is not tried again on every call, only
        // after the next change.
        m_dirty = false;
        m_texture.reset();
        if (SurfacePtr s = RenderBlock(m_text, m_style)) {
            m_texture = Texture::FromSurface(renderer.sdl(), s.get(), "text");
            ++m_renders;
            ++g_totalRenders;
        }
    }
    return m_texture.get();
}

// May render the text first, since the size is read from the finished texture.
Vec2 TextTexture::size(Renderer& renderer) {
    const Texture* t = Get(renderer);
    return t ? Vec2{float(t->width()), float(t->height())} : Vec2{0, 0};
}

void TextTexture::Draw(Renderer& renderer, const Rect& box, float verticalAlign, float alphaMultiplier) {
    const Texture* t = Get(renderer);
    if (!t) return;
    const float w = float(t->width()), h = float(t->height());
    // For a box at x = 10 of width 100 and a text 40 wide, left gives 10, centre 40 and right 70.
    // A text wider than the box sticks out, as nothing is clipped here.
    float x = box.x;
    if (m_style.align == TextAlign::Center) x = box.x + (box.w - w) * 0.5f;
    if (m_style.align == TextAlign::Right) x = box.x + box.w - w;
    // 0 places the text at box.y, 0.5 in the middle and 1 against the far edge; values outside
    // that range are clamped.
    const float y = box.y + (box.h - h) * Clamp01(verticalAlign);
    // Whole pixels keep glyph edges sharp.
    const Rect dst{std::round(x), std::round(y), w, h};
    // A copy, so the multiplier fades this draw only and the stored style keeps its alpha.
    Color tint = m_style.color;
    tint.a *= alphaMultiplier;
    renderer.DrawTexture(*t, nullptr, dst, tint);
}

}  // namespace engine
