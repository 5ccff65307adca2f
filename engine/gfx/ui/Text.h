// A label: UTF-8 text (Latin or Japanese) drawn with the renderer's text
// rasteriser, aligned in its rectangle, wrapped or overflowing. The raster is
// made again only when the text, size, weight, wrap width or screen scale
// changes; colour and alpha changes are applied as a tint.
#pragma once

#include <string>
#include <string_view>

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

    float fontSize = 40.f;   // canvas units
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    // Shrinks the size (down to resizeTextMinSize) until the text fits.
    bool resizeTextForBestFit = false;
    float resizeTextMinSize = 10.f;

    // Size the text needs at its font size (width unwrapped; height wrapped
    // to the current width).
    float preferredWidth() const override;
    float preferredHeight() const override;

    // Font size actually drawn (after best fit) for the current rectangle.
    float EffectiveFontSize() const;

    void DrawUi(const UiDrawContext& ctx) override;

    // Rasterisations of this label so far.
    uint64_t renderCount() const { return m_raster.renderCount(); }

private:
    std::string m_text;
    TextTexture m_raster;
};

}  // namespace engine::ui
