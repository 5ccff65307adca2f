// Interface labels: measuring for layout and drawing the cached raster.
#include "engine/gfx/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/gfx/render/Camera.h"
#include "engine/gfx/render/Renderer.h"
#include "engine/gfx/ui/Canvas.h"
#include "engine/gfx/ui/RectTransform.h"

namespace engine::ui {

namespace {
// Fits a label into its rectangle, then draws it. CurrentFit settles the size and the text to
// draw, with FitsAt measuring each try, and keeps the answer in mutable members until a key of
// inputs changes, so the four public queries and DrawUi share one result. DrawUi rasters that
// result at canvas scale and places the texture in the render box by the anchor fractions. The
// helper here takes the horizontal alignment from the anchor's value modulo 3.
TextAlign AlignOf(TextAnchor a) {
    switch (int(a) % 3) {
        case 0: return TextAlign::Left;
        case 1: return TextAlign::Center;
        default: return TextAlign::Right;
    }
}
}  // namespace

float Text::preferredWidth() const {
    TextStyle s;
    s.size = fontSize;
    s.bold = fontStyle == FontStyle::Bold;
    return MeasureText(m_text, s).x;
}

float Text::preferredHeight() const {
    TextStyle s;
    s.size = fontSize;
    s.bold = fontStyle == FontStyle::Bold;
    s.align = AlignOf(alignment);
    if (Wraps())
        if (auto* rt = rectTransform()) s.wrapWidth = std::max(1.f, rt->size().x);
    return MeasureText(m_text, s).y;
}

namespace {
// Start of the code point before byte `end` in a UTF-8 string.
size_t PreviousCodePoint(std::string_view s, size_t end) {
    if (end == 0) return 0;
    size_t i = end - 1;
    while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) --i;
    return i;
}

// Whether a word is in a script written without spaces (kana, CJK
// ideographs, full-width forms: U+3000 and up), which may break anywhere.
bool BreaksAnywhere(std::string_view word) {
    for (unsigned char c : word)
        if (c >= 0xE3 && c <= 0xEF) return true;
    return false;
}

// The longest word of a space-separated text, measured on one line: wrapping
// would cut it mid-word when it is wider than the line.
float WidestWord(std::string_view text, const TextStyle& oneLine) {
    float widest = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of(" \n", start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(start, end - start);
        if (!word.empty() && !BreaksAnywhere(word)) widest = std::max(widest, MeasureText(word, oneLine).x);
        start = end + 1;
    }
    return widest;
}
}  // namespace

float Text::PixelScale() const {
    Canvas* c = canvas();
    Canvas* root = c ? c->rootCanvas() : nullptr;
    if (!root) return 1.f;
    float ppu = std::fabs(root->transform().lossyScale().y);
    if (root->renderMode == RenderMode::WorldSpace)
        if (const Camera* cam = root->eventCamera()) ppu *= cam->pixelsPerUnit();
    return ppu > 1e-4f ? ppu : 1.f;
}

// Measured at the pixel size and wrap width the label is drawn with: glyph
// widths do not scale in proportion with the size, so a text that fits in
// canvas units can still wrap inside a word once drawn on a small screen.
bool Text::FitsAt(std::string_view text, float size, Vec2 box, float ppu, Vec2* block) const {
    // Drawn a few pixels high the rounding of the size says nothing about
    // the layout: such a label is judged at its design scale.
    if (size * ppu < 8.f) ppu = 1.f;
    TextStyle s;
    s.size = std::max(1.f, std::round(size * ppu));
    s.bold = fontStyle == FontStyle::Bold;
    s.align = AlignOf(alignment);
    const float boxW = box.x * ppu, boxH = box.y * ppu;
    if (Wraps()) s.wrapWidth = std::max(1.f, std::floor(boxW));
    const Vec2 m = MeasureText(text, s);
    if (block) *block = {m.x / ppu, m.y / ppu};
    if (m.x > boxW + 0.5f || m.y > boxH + 0.5f) return false;
    if (!Wraps()) return true;
    TextStyle one = s;
    one.wrapWidth = 0;
    // A word cut in two does not fit: a smaller size (or an ellipsis) must
    // keep it whole.
    if (WidestWord(text, one) > s.wrapWidth + 0.5f) return false;
    if (maxLines > 1) {
        const float lineHeight = MeasureText(text, one).y;
        if (lineHeight > 0 && std::lround(m.y / lineHeight) > maxLines) return false;
    }
    return true;
}

const Text::Fit& Text::CurrentFit() const {
    auto* rt = rectTransform();
    const Vec2 box = rt ? rt->size() : Vec2{0, 0};
    const float ppu = PixelScale();
    const auto key = std::make_tuple(box.x, box.y, ppu, fontSize, resizeTextMinSize, resizeTextForBestFit, ellipsis,
                                     maxLines, fontStyle == FontStyle::Bold, int(horizontalOverflow));
    if (m_fitValid && key == m_fitKey && m_fitKeyText == m_text) return m_fit;
    m_fitValid = true;
    m_fitKey = key;
    m_fitKeyText = m_text;
    m_fit = Fit{m_text, fontSize, true, {0, 0}};
    if (!rt || m_text.empty()) return m_fit;

    if (FitsAt(m_text, fontSize, box, ppu, &m_fit.block)) return m_fit;
    const int smallest = int(std::max(1.f, resizeTextMinSize));
    if (resizeTextForBestFit && int(fontSize) > smallest) {
        // The largest whole size that fits, between the minimum and the designed size.
        int lo = smallest, hi = int(fontSize);
        while (lo < hi) {
            const int mid = (lo + hi + 1) / 2;
            if (FitsAt(m_text, float(mid), box, ppu, nullptr))
                lo = mid;
            else
                hi = mid - 1;
        }
        m_fit.size = float(lo);
        m_fit.fits = FitsAt(m_text, m_fit.size, box, ppu, &m_fit.block);
        if (m_fit.fits) return m_fit;
    } else {
        m_fit.fits = false;
    }
    if (!ellipsis) return m_fit;
    // The longest start of the text that fits with the ellipsis after it. A
    // shorter start never fits worse, so a binary search over the code point
    // boundaries finds it in a few measures, however long the text: trying
    // every length measured the text once per character.
    static constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // …
    std::string_view text(m_text);
    std::vector<size_t> ends;
    for (size_t end = PreviousCodePoint(text, text.size()); end > 0; end = PreviousCodePoint(text, end))
        ends.push_back(end);
    auto cutAt = [&](size_t end) {
        std::string cut(text.substr(0, end));
        while (!cut.empty() && cut.back() == ' ') cut.pop_back();
        return cut += kEllipsis;
    };
    // ends[] runs from the longest start to the shortest: find the first that fits.
    size_t lo = 0, hi = ends.size();
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (FitsAt(cutAt(ends[mid]), m_fit.size, box, ppu, nullptr))
            hi = mid;
        else
            lo = mid + 1;
    }
    if (lo < ends.size()) {
        m_fit.text = cutAt(ends[lo]);
        m_fit.fits = FitsAt(m_fit.text, m_fit.size, box, ppu, &m_fit.block);
    }
    return m_fit;
}

float Text::EffectiveFontSize() const { return CurrentFit().size; }
const std::string& Text::DisplayedText() const { return CurrentFit().text; }
bool Text::FitsRect() const { return CurrentFit().fits; }
Vec2 Text::DisplayedSize() const { return CurrentFit().block; }

void Text::DrawUi(const UiDrawContext& ctx) {
    RectTransform* rt = rectTransform();
    if (!rt || !ctx.renderer || m_text.empty()) return;
    Color c = DrawColor(ctx.alpha);
    if (c.a <= 0.f) return;
    Rect r = rt->rect();
    RenderBox box = ComputeRenderBox(ctx, r);

    // Raster at the canvas scale, not the element's own animated scale, so a
    // bouncing button does not re-render its caption every frame.
    TextStyle style;
    const Fit& fit = CurrentFit();
    style.size = std::round(fit.size * ctx.pixelsPerUnit);
    style.bold = fontStyle == FontStyle::Bold;
    style.align = AlignOf(alignment);
    style.color = c;
    if (Wraps()) style.wrapWidth = std::max(1.f, std::floor(r.w * ctx.pixelsPerUnit));
    if (style.size < 1) return;
    m_raster.SetText(fit.text);
    m_raster.SetStyle(style);
    const Texture* tex = m_raster.Get(*ctx.renderer);
    if (!tex) return;

    // Turns raster pixels into render box units, which brings in the element's own scale: 200
    // units at 2 pixels each, shown 440 wide, gives 1.1.
    float k = r.w > 0 && ctx.pixelsPerUnit > 0 ? box.rect.w / (r.w * ctx.pixelsPerUnit) : 1.f;
    float dw = float(tex->width()) * k, dh = float(tex->height()) * k;
    float fx = AnchorFractionX(alignment), fy = AnchorFractionY(alignment);
    Rect dst{box.rect.x + (box.rect.w - dw) * fx, box.rect.y + (box.rect.h - dh) * fy, dw, dh};
    Vec2 pivot{0.5f, 0.5f};
    // Rotation must turn about the centre of the box, not of the texture, so that centre is
    // expressed as a fraction of dst.
    if (box.rotation != 0 && dw > 0 && dh > 0)
        pivot = {(box.rect.x + box.rect.w * 0.5f - dst.x) / dw, (box.rect.y + box.rect.h * 0.5f - dst.y) / dh};
    ctx.renderer->DrawTexture(*tex, nullptr, dst, c, box.rotation, pivot);
}

}  // namespace engine::ui
