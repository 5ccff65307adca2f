// Text drawing: the system fonts (DejaVu Sans for Latin scripts, Noto Sans CJK
// for Japanese) opened through SDL2_ttf at each pixel size, text measuring, and
// TextTexture, a cached raster of one label that renders again only when its
// text, size, weight, wrap width or alignment changes. Colour and alpha are
// applied as a tint when drawing, so colour fades never re-render.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/core/Math.h"
#include "engine/gfx/render/Texture.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class Renderer;

enum class TextAlign { Left, Center, Right };

struct TextStyle {
    float size = 32.f;  // pixel height of the font
    bool bold = false;
    Color color{1, 1, 1, 1};            // tint applied at draw time
    float wrapWidth = 0.f;              // pixels; 0 = one line per '\n'
    TextAlign align = TextAlign::Left;  // of lines within the block

    // Fields that change the raster (colour does not).
    bool SameLayout(const TextStyle& o) const {
        return int(size) == int(o.size) && bold == o.bold && int(wrapWidth) == int(o.wrapWidth) && align == o.align;
    }
};

enum class FontFamily { Latin, CJK };

class FontLibrary {
public:
    // Opens (once) the family's font at a pixel size; nullptr if the font file
    // is missing (logged once with the paths tried).
    static TTF_Font* Get(FontFamily family, int pixelSize, bool bold);
    // Latin unless the text holds a character the Latin font lacks and the
    // CJK font has it.
    static FontFamily FamilyFor(std::string_view utf8);
    static std::string PathOf(FontFamily family, bool bold);  // "" if none found
    static void CloseAll();
};

// Size in pixels of a text block laid out with a style (0,0 for empty text or
// no font).
Vec2 MeasureText(std::string_view utf8, const TextStyle& style);

class TextTexture {
public:
    // Both return true if the raster must be redone.
    bool SetText(std::string_view utf8);
    bool SetStyle(const TextStyle& style);
    const std::string& text() const { return m_text; }
    const TextStyle& style() const { return m_style; }

    // Renders when dirty; nullptr for empty text or when no font is available.
    const Texture* Get(Renderer& renderer);
    Vec2 size(Renderer& renderer);  // pixel size of the current raster

    // Draws the block inside `box` (render pixels), aligned horizontally by the
    // style and vertically by `verticalAlign` (0 top, 0.5 middle, 1 bottom),
    // tinted by the style colour times `alphaMultiplier`.
    void Draw(Renderer& renderer, const Rect& box, float verticalAlign = 0.f, float alphaMultiplier = 1.f);

    uint64_t renderCount() const { return m_renders; }

private:
    std::string m_text;
    TextStyle m_style;
    bool m_dirty = true;
    TexturePtr m_texture;
    uint64_t m_renders = 0;
};

}  // namespace engine
