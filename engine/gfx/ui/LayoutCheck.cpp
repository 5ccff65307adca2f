// The live layout check: one pass over the canvases in draw order.
#include "engine/gfx/ui/LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/gfx/Screen.h"
#include "engine/gfx/ui/Canvas.h"
#include "engine/gfx/ui/CanvasGroup.h"
#include "engine/gfx/ui/EventHandlers.h"
#include "engine/gfx/ui/Image.h"
#include "engine/gfx/ui/Mask.h"
#include "engine/gfx/ui/RectTransform.h"
#include "engine/gfx/ui/Selectable.h"
#include "engine/gfx/ui/Text.h"

namespace engine::ui {

namespace {

// One drawn graphic with what its ancestors decide about it.
struct Drawn {
    Graphic* graphic;
    float alpha;     // product of the canvas groups above it
    bool takesTaps;  // a raycast target with a handler, its groups letting taps through
    bool stopsTaps;  // a raycast target its groups let taps reach
    bool world;      // on a world canvas (the road's labels)
    bool masked;     // inside a mask or a scroll view (clipped by design)
    Rect clip;       // the mask's screen rectangle when masked
    bool animating;  // scaled away from its size by a tween (a pop, a punch)
};

float OverlapArea(const Rect& a, const Rect& b) {
    const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0.f;
}

Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

bool Inside(const Rect& inner, const Rect& outer, float slack) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.x + inner.w <= outer.x + outer.w + slack &&
           inner.y + inner.h <= outer.y + outer.h + slack;
}

bool HandlesTaps(const GameObject* go) {
    for (Component* c : go->GetComponents<Component>()) {
        if (!c->enabled()) continue;
        if (auto* s = dynamic_cast<Selectable*>(c)) {
            if (s->IsInteractable()) return true;
            continue;
        }
        if (dynamic_cast<IPointerClickHandler*>(c) || dynamic_cast<IPointerDownHandler*>(c)) return true;
    }
    return false;
}

bool IsAncestor(const GameObject* maybeParent, const GameObject* go) {
    for (const GameObject* p = go; p; p = p->parent())
        if (p == maybeParent) return true;
    return false;
}

Rect ScreenRectOf(const GameObject* go) {
    return RectTransformUtility::ScreenRect(RectTransform::Of(const_cast<GameObject*>(go)));
}

// Graphics in the order they are drawn: canvases by draw order, each
// canvas's hierarchy depth first.
std::vector<Drawn> DrawOrder() {
    std::vector<Canvas*> canvases;
    for (Canvas* c : Canvas::allCanvases())
        if (c && c->isActiveAndEnabled() && c->rootCanvas() == c) canvases.push_back(c);
    std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) {
        if (a->renderMode != b->renderMode) return a->renderMode != RenderMode::ScreenSpaceOverlay;
        return a->sortingOrder < b->sortingOrder;
    });
    std::vector<Drawn> out;
    struct State {
        float alpha;
        bool raycasts, interactable, masked;
        Rect clip;
        bool animating;
    };
    auto visit = [&](auto&& self, Transform* t, State st, bool world, bool root) -> void {
        GameObject* go = t->gameObject();
        if (!go->activeInHierarchy()) return;
        // The root canvas's own scale is the screen's; below it a scale off
        // 1 is an animation under way, checked once it settles.
        if (!root && (std::fabs(t->localScale.x - 1.f) > 0.02f || std::fabs(t->localScale.y - 1.f) > 0.02f))
            st.animating = true;
        for (CanvasGroup* cg : go->GetComponents<CanvasGroup>()) {
            if (!cg->enabled()) continue;
            st.alpha = cg->ignoreParentGroups ? cg->alpha : st.alpha * cg->alpha;
            st.raycasts = st.raycasts && cg->blocksRaycasts;
            st.interactable = st.interactable && cg->interactable;
        }
        for (Graphic* g : go->GetComponents<Graphic>())
            if (g->isActiveAndEnabled())
                out.push_back({g, st.alpha, st.raycasts && st.interactable && g->raycastTarget && HandlesTaps(go),
                               st.raycasts && g->raycastTarget, world, st.masked, st.clip, st.animating});
        if (go->GetComponent<RectMask2D>() || go->GetComponent<Mask>()) {
            const Rect r = ScreenRectOf(go);
            st.clip = st.masked ? Intersect(st.clip, r) : r;
            st.masked = true;
        }
        for (Transform* child : t->children()) self(self, child, st, world, false);
    };
    for (Canvas* c : canvases)
        visit(visit, &c->transform(), State{1.f, true, true, false, {}, false},
              c->renderMode != RenderMode::ScreenSpaceOverlay, true);
    return out;
}

// The drawn block of a label in screen pixels.
Rect TextBlock(Text* t) {
    RectTransform* rt = RectTransform::Of(t->gameObject());
    const Rect screen = RectTransformUtility::ScreenRect(rt);
    const Vec2 local = rt->size();
    const float k = local.x > 0 ? screen.w / local.x : 1.f;
    const Vec2 block = t->DisplayedSize();
    const float bw = std::min(block.x * k, screen.w * 4), bh = std::min(block.y * k, screen.h * 4);
    const float fx = AnchorFractionX(t->alignment), fyTop = AnchorFractionY(t->alignment);
    // Screen rectangles count up from the bottom edge.
    return {screen.x + (screen.w - bw) * fx, screen.y + (screen.h - bh) * (1 - fyTop), bw, bh};
}

bool Opaque(const Drawn& d) {
    auto* img = dynamic_cast<const Image*>(d.graphic);
    if (!img || img->color.a * d.alpha < 0.9f) return false;
    // Flat rectangles and sliced panels cover their whole rectangle; other
    // pictures have see-through parts.
    return img->sprite.empty() || img->type == Image::Type::Sliced;
}

std::string Px(const Rect& r) {
    std::ostringstream o;
    o << "at " << int(r.x) << "," << int(r.y) << " size " << int(r.w) << "x" << int(r.h);
    return o.str();
}

}  // namespace

std::string HierarchyPath(const GameObject* go) {
    std::string path = go->name();
    for (const GameObject* p = go->parent(); p; p = p->parent()) path = p->name() + "/" + path;
    return path;
}

std::string LayoutFault::Describe() const {
    std::string s = path;
    if (!text.empty()) s += " \"" + text + "\"";
    return s + ": " + problem;
}

std::vector<LayoutFault> CheckLayout(const LayoutCheckOptions& options) {
    Canvas::ForceUpdateCanvases();
    std::vector<LayoutFault> faults;
    const Rect display{0, 0, float(Screen::width()), float(Screen::height())};
    const std::vector<Drawn> order = DrawOrder();
    auto byDesign = [&](const Drawn& d) {
        return options.coversByDesign && options.coversByDesign(d.graphic->gameObject());
    };

    size_t first = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        const Drawn& d = order[i];
        if (d.world || !d.stopsTaps || !dynamic_cast<const Image*>(d.graphic)) continue;
        if (Inside(display, ScreenRectOf(d.graphic->gameObject()), 1.f) && d.graphic->color.a * d.alpha >= 0.3f)
            first = i;
    }

    for (size_t i = first; i < order.size(); ++i) {
        const Drawn& d = order[i];
        auto* text = dynamic_cast<Text*>(d.graphic);
        if (!text || text->text().empty() || text->color.a * d.alpha < 0.05f) continue;
        GameObject* go = text->gameObject();
        const LayoutFault base{HierarchyPath(go), text->text(), {}};
        auto fault = [&](std::string problem) {
            LayoutFault f = base;
            f.problem = std::move(problem);
            faults.push_back(std::move(f));
        };
        const Vec2 box = RectTransform::Of(go)->size();
        if (!text->FitsRect())
            fault("does not fit its " + std::to_string(int(box.x)) + "x" + std::to_string(int(box.y)) +
                  " rectangle even at size " + std::to_string(int(text->EffectiveFontSize())));
        if (d.masked) continue;  // scrolled content is clipped by design
        if (d.animating || (options.fliesByDesign && options.fliesByDesign(go))) continue;
        const Rect block = TextBlock(text);
        if (block.w <= 0 || block.h <= 0) continue;
        // World labels of other stations stand off screen by design; one the
        // screen cuts is a fault.
        if (d.world && OverlapArea(block, display) <= 0) continue;
        if (!Inside(block, display, 2.f)) fault("lies outside the screen (" + Px(block) + ")");
        for (size_t j = i + 1; j < order.size(); ++j) {
            const Drawn& over = order[j];
            GameObject* og = over.graphic->gameObject();
            if (og == go || over.animating || byDesign(over)) continue;
            // A button's own caption lies on the button.
            const bool coversAsButton = over.takesTaps && !IsAncestor(og, go) && !over.world;
            if (!Opaque(over) && !coversAsButton) continue;
            Rect covered = ScreenRectOf(og);
            if (over.masked) covered = Intersect(covered, over.clip);  // shown only inside its mask
            if (OverlapArea(block, covered) > 0.3f * block.w * block.h) {
                fault(std::string(Opaque(over) ? "is hidden under " : "is under the button ") + HierarchyPath(og));
                break;
            }
        }
    }

    // Two widgets that take taps where one tap lands on both: the one drawn
    // later takes it, and the player cannot reach the other there.
    std::vector<const Drawn*> tappable;
    for (size_t i = first + 1; i < order.size(); ++i)
        if (order[i].takesTaps && !order[i].world) tappable.push_back(&order[i]);
    for (size_t a = 0; a < tappable.size(); ++a) {
        const GameObject* ga = tappable[a]->graphic->gameObject();
        Rect ra = ScreenRectOf(ga);
        if (tappable[a]->masked) ra = Intersect(ra, tappable[a]->clip);
        ra = Intersect(ra, display);
        if (ra.w <= 1 || ra.h <= 1) continue;
        for (size_t b = a + 1; b < tappable.size(); ++b) {
            const GameObject* gb = tappable[b]->graphic->gameObject();
            if (IsAncestor(ga, gb) || IsAncestor(gb, ga) || byDesign(*tappable[a]) || byDesign(*tappable[b]) ||
                tappable[a]->animating || tappable[b]->animating)
                continue;
            Rect rb = ScreenRectOf(gb);
            if (tappable[b]->masked) rb = Intersect(rb, tappable[b]->clip);
            const Rect both = Intersect(ra, rb);
            if (both.w <= 1 || both.h <= 1) continue;
            faults.push_back(
                {HierarchyPath(ga), {}, "takes the same taps as " + HierarchyPath(gb) + " (" + Px(both) + ")"});
        }
    }
    return faults;
}

}  // namespace engine::ui
