// Every screen of the game in every language, checked without drawing: each
// visible label's text fits its rectangle after best fit, lies on the screen
// and is not hidden under an opaque widget drawn after it. The screens are
// the table the screens tool renders, so a screen added there is checked
// here too. A failure names the screen, the language, the label and its text.
#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "core/RunState.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/gfx/Screen.h"
#include "engine/gfx/render/Font.h"
#include "engine/gfx/ui/Canvas.h"
#include "engine/gfx/ui/CanvasGroup.h"
#include "engine/gfx/ui/Image.h"
#include "engine/gfx/ui/Mask.h"
#include "engine/gfx/ui/RectTransform.h"
#include "engine/gfx/ui/Text.h"
#include "scenes/screens/ScreenCatalog.h"
#include "ui/Localization.h"
#include "ui/UIMissionsPack.h"

namespace uitest {
namespace {

using engine::GameObject;
using engine::Rect;
using engine::ui::Canvas;
using engine::ui::Graphic;
using engine::ui::Image;
using engine::ui::RectTransform;
using engine::ui::Text;

// Small screens keep the check quick; layouts scale with them. A phone of
// the design's shape, a taller phone (the interface gets a taller canvas and
// the world more road) and a desktop window (the game between two bands).
struct WindowShape {
    const char* name;
    int width, height;
};
constexpr WindowShape kShapes[] = {{"Phone", 540, 960}, {"TallPhone", 720, 1600}, {"Desktop", 1280, 720}};
void PrintTo(const WindowShape& s, std::ostream* os) { *os << s.width << "x" << s.height; }

std::string PathOf(const GameObject* go) {
    std::string path = go->name();
    for (engine::Transform* t = go->transform().parent(); t; t = t->parent())
        path = t->gameObject()->name() + "/" + path;
    return path;
}

float GroupAlpha(const GameObject* go) {
    auto* g = go->GetComponentInParent<engine::ui::CanvasGroup>();
    return g ? g->effectiveAlpha() : 1.f;
}

bool UnderMask(const GameObject* go) {
    for (engine::Transform* t = go->transform().parent(); t; t = t->parent())
        if (t->gameObject()->GetComponent<engine::ui::RectMask2D>() || t->gameObject()->GetComponent<engine::ui::Mask>())
            return true;
    return false;
}

bool Inside(const Rect& inner, const Rect& outer, float slack) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.x + inner.w <= outer.x + outer.w + slack &&
           inner.y + inner.h <= outer.y + outer.h + slack;
}

float OverlapArea(const Rect& a, const Rect& b) {
    const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0.f;
}

// Graphics in the order they are drawn: canvases by sorting order, each
// canvas's hierarchy depth first.
std::vector<Graphic*> DrawOrder() {
    std::vector<Canvas*> canvases;
    for (Canvas* c : Canvas::allCanvases())
        if (c && c->isActiveAndEnabled() && c->rootCanvas() == c) canvases.push_back(c);
    std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) {
        if (a->renderMode != b->renderMode) return a->renderMode != engine::ui::RenderMode::ScreenSpaceOverlay;
        return a->sortingOrder < b->sortingOrder;
    });
    std::vector<Graphic*> out;
    auto visit = [&](auto&& self, engine::Transform* t) -> void {
        GameObject* go = t->gameObject();
        if (!go->activeInHierarchy()) return;
        for (Graphic* g : go->GetComponents<Graphic>())
            if (g->isActiveAndEnabled()) out.push_back(g);
        for (engine::Transform* child : t->children()) self(self, child);
    };
    for (Canvas* c : canvases) visit(visit, &c->transform());
    return out;
}

// The drawn block of a label in screen pixels.
Rect TextBlock(Text* t) {
    RectTransform* rt = RectTransform::Of(t->gameObject());
    const Rect screen = engine::ui::RectTransformUtility::ScreenRect(rt);
    const engine::Vec2 local = rt->size();
    const float k = local.x > 0 ? screen.w / local.x : 1.f;
    const engine::Vec2 block = t->DisplayedSize();
    const float bw = std::min(block.x * k, screen.w * 4), bh = std::min(block.y * k, screen.h * 4);
    const float fx = engine::ui::AnchorFractionX(t->alignment), fyTop = engine::ui::AnchorFractionY(t->alignment);
    // Screen rectangles count up from the bottom edge.
    return {screen.x + (screen.w - bw) * fx, screen.y + (screen.h - bh) * (1 - fyTop), bw, bh};
}

bool Opaque(const Graphic* g) {
    auto* img = dynamic_cast<const Image*>(g);
    if (!img || img->color.a * GroupAlpha(img->gameObject()) < 0.9f) return false;
    // The mission pack passes over the display for a few seconds, taps going
    // through it: what it covers meanwhile is covered by design.
    if (img->gameObject()->GetComponentInParent<Game::UI::UIMissionsPack>()) return false;
    // Flat rectangles and sliced panels cover their whole rectangle; other
    // pictures have see-through parts.
    return img->sprite.empty() || img->type == Image::Type::Sliced;
}

std::vector<std::string> Faults(const scenes::screens::Screen& screen, const std::string& place) {
    std::vector<std::string> faults;
    // Interface and world coordinates are the game area's.
    const Rect display{0, 0, float(engine::Screen::width()), float(engine::Screen::height())};
    const std::vector<Graphic*> order = DrawOrder();
    // A modal veil (a full-screen widget that stops taps) hands the screen to
    // what is drawn after it; the labels under it are not the screen's.
    size_t first = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        auto* img = dynamic_cast<Image*>(order[i]);
        if (!img || !img->raycastTarget) continue;
        const Rect r = engine::ui::RectTransformUtility::ScreenRect(RectTransform::Of(img->gameObject()));
        if (Inside(display, r, 1.f) && img->color.a * GroupAlpha(img->gameObject()) >= 0.3f) first = i;
    }
    for (size_t i = first; i < order.size(); ++i) {
        auto* text = dynamic_cast<Text*>(order[i]);
        if (!text || text->text().empty() || text->color.a * GroupAlpha(text->gameObject()) < 0.05f) continue;
        std::ostringstream where;
        where << screen.name << " / " << place << " / " << PathOf(text->gameObject()) << " \"" << text->text()
              << "\": ";
        const engine::Vec2 box = RectTransform::Of(text->gameObject())->size();
        if (!text->FitsRect())
            faults.push_back(where.str() + "does not fit its " + std::to_string(int(box.x)) + "x" +
                             std::to_string(int(box.y)) + " rectangle even at size " +
                             std::to_string(int(text->EffectiveFontSize())));
        if (UnderMask(text->gameObject())) continue;   // scrolled content is clipped by design
        const Rect block = TextBlock(text);
        if (block.w <= 0 || block.h <= 0) continue;
        // World labels of other stations stand off screen by design; one the
        // screen cuts is a fault.
        const bool world = text->canvas() && text->canvas()->rootCanvas()->renderMode != engine::ui::RenderMode::ScreenSpaceOverlay;
        if (world && OverlapArea(block, display) <= 0) continue;
        if (!Inside(block, display, 2.f)) {
            std::ostringstream o;
            o << "lies outside the screen (at " << int(block.x) << "," << int(block.y) << " size " << int(block.w) << "x"
              << int(block.h) << ")";
            faults.push_back(where.str() + o.str());
        }
        for (size_t j = i + 1; j < order.size(); ++j) {
            const Graphic* g = order[j];
            if (!Opaque(g) || g->gameObject() == text->gameObject()) continue;
            const Rect r = engine::ui::RectTransformUtility::ScreenRect(RectTransform::Of(g->gameObject()));
            if (OverlapArea(block, r) > 0.3f * block.w * block.h) {
                faults.push_back(where.str() + "is hidden under " + PathOf(g->gameObject()));
                break;
            }
        }
    }
    return faults;
}

class ScreenFit : public ::testing::TestWithParam<std::tuple<std::string, WindowShape>> {
protected:
    void SetUp() override {
        engine::log::SetLevel(engine::log::Level::Warning);
        engine::Paths::SetContentPath(TOLLWAY_CONTENT_DIR);
        m_run.emplace();  // each case is a game run of its own
        Game::UI::Localization::Load();
    }
    void TearDown() override {
        m_run.reset();
        engine::FontLibrary::CloseAll();   // measured without a renderer, nothing else closes them
    }
    std::optional<core::RunState> m_run;
};

TEST_P(ScreenFit, EveryLabelFitsOnScreenAndUncovered) {
    const auto& [language, shape] = GetParam();
    ASSERT_TRUE(Game::UI::Localization::HasLanguage(language));
    const std::string where = language + " " + std::to_string(shape.width) + "x" + std::to_string(shape.height);
    std::vector<std::string> faults;
    for (const auto& screen : scenes::screens::Screens()) {
        scenes::screens::ScreenStage stage(shape.width, shape.height, language);
        screen.build(stage);
        scenes::screens::ScreenStage::Step(4);
        engine::ui::Canvas::ForceUpdateCanvases();
        for (std::string& f : Faults(screen, where)) faults.push_back(std::move(f));
    }
    std::string all;
    for (const auto& f : faults) all += "\n  " + f;
    EXPECT_TRUE(faults.empty()) << faults.size() << " label faults:" << all;
}

INSTANTIATE_TEST_SUITE_P(AllLanguages, ScreenFit,
                         ::testing::Combine(::testing::ValuesIn(scenes::screens::Languages()), ::testing::ValuesIn(kShapes)),
                         [](const auto& info) {
                             return std::get<0>(info.param) + "_" + std::get<1>(info.param).name;
                         });

}  // namespace
}  // namespace uitest
