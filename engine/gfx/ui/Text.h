// A label: UTF-8 text (Latin or Japanese) drawn with the renderer's text
// rasteriser, aligned in its rectangle, wrapped or overflowing. With best fit
// the size shrinks from the designed one down to a minimum until the text
// fits the rectangle in at most `maxLines` lines; when even the minimum does
// not fit, the text is cut with an ellipsis only if the label allows it. The
// raster is made again only when the text, size, weight, wrap width or screen
// scale changes; colour and alpha changes are applied as a tint.
#pragma once

#include <string>
#include <string_view>
#include <tuple>

#include "engine/gfx/render/Font.h"
#include "engine/gfx/ui/Graphic.h"
#include "engine/gfx/ui/LayoutElement.h"
#include "engine/gfx/ui/LayoutGroup.h"

namespace engine::ui {

enum class FontStyle { Normal, Bold };
enum class HorizontalWrapMode { Wrap, Overflow };

class Text : public Graphic, public ILayoutElement {
public:
    Text() = default;
    explicit Text(std::string t, float size = 40.f) : fontSize(size), m_text(std::move(t)) {}

    const std::string& text() const { return m_text; }
    void SetText(std::string_view t) { m_text = std::string(t); }

    float fontSize = 40.f;  // canvas units
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    // Shrinks the size (down to resizeTextMinSize) until the text fits.
    bool resizeTextForBestFit = false;
    float resizeTextMinSize = 10.f;
    // Most lines the text may take when it wraps; 0: as many as the
    // rectangle holds. 1 keeps it on one line even in wrap mode.
    int maxLines = 0;
    // Cut what does not fit at the smallest size with "…" (a designer's
    // choice: names may be cut, amounts and instructions may not).
    bool ellipsis = false;

    // Size the text needs at its font size (width unwrapped; height wrapped
    // to the current width).
    float preferredWidth() const override;
    float preferredHeight() const override;

    // Font size actually drawn (after best fit) for the current rectangle.
    float EffectiveFontSize() const;
    // The text actually drawn: the text, or its cut form with an ellipsis.
    const std::string& DisplayedText() const;
    // Whether the drawn text, at the drawn size, lies within the rectangle
    // (width, height and line count).
    bool FitsRect() const;
    // Size of the drawn text block in canvas units.
    Vec2 DisplayedSize() const;

    void DrawUi(const UiDrawContext& ctx) override;

    // Rasterisations of this label so far.
    uint64_t renderCount() const { return m_raster.renderCount(); }

private:
    struct Fit {
        std::string text;
        float size = 0;
        bool fits = true;
        Vec2 block{0, 0};
    };
    // Best fit for the current text, rectangle and settings, redone only
    // when one of them changes (measuring costs a font call per try).
    const Fit& CurrentFit() const;
    bool Wraps() const { return horizontalOverflow == HorizontalWrapMode::Wrap && maxLines != 1; }
    bool FitsAt(std::string_view text, float size, Vec2 box, float ppu, Vec2* block) const;
    // Render pixels per canvas unit of the label's root canvas.
    float PixelScale() const;

    std::string m_text;
    TextTexture m_raster;
    mutable Fit m_fit;
    mutable std::string m_fitKeyText;
    mutable std::tuple<float, float, float, float, float, bool, bool, int, bool, int> m_fitKey{};
    mutable bool m_fitValid = false;
};

}  // namespace engine::ui
