// Canvas registry, per-frame layout, drawing and raycasting of a canvas tree.
#include "engine/gfx/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/gfx/Drawable.h"
#include "engine/gfx/Screen.h"
#include "engine/gfx/render/Camera.h"
#include "engine/gfx/render/Renderer.h"
#include "engine/gfx/ui/CanvasGroup.h"
#include "engine/gfx/ui/CanvasScaler.h"
#include "engine/gfx/ui/EventHandlers.h"
#include "engine/gfx/ui/Graphic.h"
#include "engine/gfx/ui/LayoutGroup.h"
#include "engine/gfx/ui/Mask.h"
#include "engine/gfx/ui/RectTransform.h"

namespace engine::ui {

namespace {
// Keeps the list of enabled canvases and connects each one to the engine's drawing lists through
// two small hook objects it owns. SyncHooks puts a canvas that draws on its own into the screen
// list or the world list, never both, and those lists call back into Canvas::Draw. Draw lays the
// tree out and then walks it depth first, parents before children. Raycast walks the same tree in
// the same order, so its hits come out bottom first, but it does no layout: ForceUpdateCanvases
// has to run before it when elements may have moved.
std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> r;
    return r;
}

// Returns whether the object clips its children. showGraphic turns false only for an enabled Mask
// that hides its own graphic; an enabled Mask is decisive, so a RectMask2D beside it is not looked
// at.
bool Clips(const GameObject* go, bool& showGraphic) {
    showGraphic = true;
    if (auto* m = go->GetComponent<Mask>(); m && m->enabled()) {
        showGraphic = m->showMaskGraphic;
        return true;
    }
    if (auto* m = go->GetComponent<RectMask2D>(); m && m->enabled()) return true;
    return false;
}

// The first enabled graphic stands for the object; further ones on it are neither drawn nor hit.
Graphic* GraphicOf(const GameObject* go) {
    for (Graphic* g : go->GetComponents<Graphic>())
        if (g->enabled()) return g;
    return nullptr;
}
}  // namespace

// Without a camera the y axis is flipped, because screen points count up from the bottom and
// render pixels down from the top: at height 1920, y = 1900 becomes 20.
Vec2 UiDrawContext::ToRender(Vec2 world) const {
    if (camera) return camera->WorldToRenderPoint(world);
    float h = renderer ? float(renderer->height()) : float(Screen::height());
    return {world.x, h - world.y};
}

float UiDrawContext::worldToPixels() const { return camera ? camera->pixelsPerUnit() : 1.f; }

// Two adapters, so that one canvas can sit in either drawing list. The overlay passes a null
// camera to Draw, the world hook the camera it is drawn by.
struct Canvas::Hooks {
    struct Overlay : ScreenOverlay {
        Canvas* owner = nullptr;
        void Draw(Renderer& r) override { owner->Draw(r, nullptr); }
        void Set(bool on) { on ? RegisterOverlay() : UnregisterOverlay(); }
    };
    struct World : WorldDrawable {
        Canvas* owner = nullptr;
        void Draw(Renderer& r, const Camera& cam) override { owner->Draw(r, &cam); }
        void Set(bool on) { on ? RegisterDrawable() : UnregisterDrawable(); }
    };
    Overlay overlay;
    World world;
};

Canvas::Canvas() : m_hooks(std::make_unique<Hooks>()) {
    m_hooks->overlay.owner = this;
    m_hooks->world.owner = this;
}

Canvas::~Canvas() { std::erase(Registry(), this); }

RectTransform* Canvas::rectTransform() const { return GetComponent<RectTransform>(); }

bool Canvas::isRootCanvas() const { return const_cast<Canvas*>(this)->rootCanvas() == this; }

Canvas* Canvas::rootCanvas() {
    // Asked for every canvas every frame; the answer changes only with the
    // hierarchy or a canvas switched on or off.
    if (m_root && m_rootEpoch == detail::hierarchyEpoch) return m_root;
    // Every enabled canvas met on the way up replaces the last, so the topmost one wins. Disabled
    // canvases in between are passed over.
    Canvas* root = this;
    for (GameObject* g = gameObject()->parent(); g; g = g->parent())
        if (auto* c = g->GetComponent<Canvas>(); c && c->enabled()) root = c;
    m_root = root;
    m_rootEpoch = detail::hierarchyEpoch;
    return root;
}

bool Canvas::drawsSeparately() const { return overrideSorting || isRootCanvas(); }

// The result can be null, so Draw and Raycast test it and give up without a camera.
const Camera* Canvas::eventCamera() const {
    if (Camera* c = worldCamera.get()) return c;
    return Camera::main();
}

// Zero and negative factors are ignored, keeping the old scale. On a root screen canvas an enabled
// CanvasScaler overwrites the value at the next UpdateLayout.
void Canvas::SetScaleFactor(float f) {
    if (f > 0) m_scaleFactor = f;
}

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    auto& r = Registry();
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
    SyncHooks();
}

void Canvas::OnDisable() {
    std::erase(Registry(), this);
    m_hooks->overlay.Set(false);
    m_hooks->world.Set(false);
}

void Canvas::OnDestroy() { OnDisable(); }

void Canvas::LateUpdate() { SyncHooks(); }

// Runs every LateUpdate because renderMode, sortingOrder and the other public fields can change
// without any call. The root's renderMode picks the list, so a nested canvas's own mode has no
// effect.
void Canvas::SyncHooks() {
    // One walk up the parents: this canvas draws on its own when it is its root.
    Canvas* root = rootCanvas();
    bool on = isActiveAndEnabled() && (overrideSorting || root == this);
    bool overlay = root->renderMode == RenderMode::ScreenSpaceOverlay;
    m_hooks->overlay.sortingOrder = sortingOrder;
    m_hooks->world.sortingOrder = sortingOrder;
    m_hooks->world.sortingLayer = sortingLayer;
    // Set is called only when the wanted state differs from the current one, so an unchanged
    // canvas is not registered again each frame.
    if (m_hooks->overlay.registeredForDrawing() != (on && overlay)) m_hooks->overlay.Set(on && overlay);
    if (m_hooks->world.registeredForDrawing() != (on && !overlay)) m_hooks->world.Set(on && !overlay);
}

const std::vector<Canvas*>& Canvas::allCanvases() { return Registry(); }

std::vector<Canvas*> Canvas::ScreenCanvasesInDrawOrder() {
    std::vector<Canvas*> out;
    // The list also holds overlays that are not canvases; the cast picks out the hooks.
    for (ScreenOverlay* o : SortedScreenOverlays())
        if (auto* h = dynamic_cast<Hooks::Overlay*>(o)) out.push_back(h->owner);
    return out;
}

std::vector<Canvas*> Canvas::WorldCanvasesInDrawOrder() {
    std::vector<Canvas*> out;
    for (WorldDrawable* d : SortedWorldDrawables())
        if (auto* h = dynamic_cast<Hooks::World*>(d)) out.push_back(h->owner);
    return out;
}

// Keys are plain addresses. Look a drawable up by its WorldDrawable pointer, since a pointer to
// another base of the same object may hold a different address, and a canvas by its Canvas
// pointer.
std::unordered_map<const void*, int> Canvas::WorldDrawRanks() {
    auto list = SortedWorldDrawables();
    std::unordered_map<const void*, int> ranks;
    // A world canvas adds two keys, its hook and itself, hence room for twice the list.
    ranks.reserve(list.size() * 2);
    // The first place a drawable (or the canvas behind a hook) appears wins.
    for (size_t i = 0; i < list.size(); ++i) {
        ranks.emplace(list[i], int(i));
        if (auto* h = dynamic_cast<Hooks::World*>(list[i])) ranks.emplace(h->owner, int(i));
    }
    return ranks;
}

int Canvas::WorldDrawRank(const void* drawable) {
    auto ranks = WorldDrawRanks();
    auto it = ranks.find(drawable);
    return it == ranks.end() ? -1 : it->second;
}

void Canvas::UpdateLayout() {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    if (isRootCanvas() && renderMode == RenderMode::ScreenSpaceOverlay) {
        Vec2 screen{float(Screen::width()), float(Screen::height())};
        if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled())
            m_scaleFactor = scaler->ComputeScale(screen);
        float s = m_scaleFactor > 0 ? m_scaleFactor : 1.f;
        rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
        rt->anchoredPosition = {0, 0};
        // The size is divided by the scale that localScale applies, so the two cancel out to the
        // full screen. A 540x960 screen with s = 0.5 gives a 1080x1920 canvas centred at (270,
        // 480).
        rt->sizeDelta = screen / s;
        Transform& t = transform();
        t.localScale = {s, s, 1};
        t.localRotation = 0;
        // Under a parent the centre has to be set as a world position, because localPosition would
        // be taken relative to that parent.
        if (t.parent())
            t.SetPosition(Vec3{screen.x * 0.5f, screen.y * 0.5f, 0});
        else
            t.localPosition = {screen.x * 0.5f, screen.y * 0.5f, 0};
    }
    LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
}

void Canvas::ForceUpdateCanvases() {
    // Looping over a copy keeps the iterators valid if layout switches a canvas on or off, which
    // edits the registry.
    std::vector<Canvas*> all = Registry();
    for (Canvas* c : all)
        if (c->isActiveAndEnabled() && c->drawsSeparately()) c->UpdateLayout();
}

namespace {

struct DrawWalker {
    UiDrawContext ctx;
    const Canvas* self;

    // An inactive object, a nested canvas with its own sorting, an alpha of zero or a missing
    // RectTransform each end the walk for the whole subtree. alpha is passed by value, so siblings
    // do not affect each other.
    void Walk(GameObject* go, float alpha) {
        if (!go->activeInHierarchy()) return;
        if (go != self->gameObject())
            if (auto* c = go->GetComponent<Canvas>(); c && c->enabled() && c->overrideSorting) return;
        // With 0.5 coming in, a group of 0.5 gives 0.25, or 0.5 if it ignores its parents.
        for (CanvasGroup* cg : go->GetComponents<CanvasGroup>())
            if (cg->enabled()) alpha = cg->ignoreParentGroups ? cg->alpha : alpha * cg->alpha;
        if (alpha <= 0.f) return;
        auto* rt = go->GetComponent<RectTransform>();
        if (!rt) return;
        bool showGraphic = true;
        bool clip = Clips(go, showGraphic);
        if (Graphic* g = GraphicOf(go); g && showGraphic) {
            g->AdvanceTint();
            UiDrawContext c = ctx;
            c.alpha = alpha;
            g->DrawUi(c);
        }
        // Pushed after the object's own graphic, so the mask clips only its children. All four
        // corners are needed because rotation can make any of them the extreme one; the clip is
        // their upright bounding box, so a square of side 100 turned by 45 degrees clips to about
        // 141 by 141.
        if (clip) {
            Rect r = rt->rect();
            Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
            for (Vec2 p : {Vec2{r.x, r.y}, Vec2{r.x + r.w, r.y + r.h}, Vec2{r.x, r.y + r.h}, Vec2{r.x + r.w, r.y}}) {
                Vec2 q = ctx.ToRender(rt->transform().TransformPoint(p));
                lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
                hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
            }
            ctx.renderer->PushClip({lo.x, lo.y, hi.x - lo.x, hi.y - lo.y});
        }
        std::vector<Transform*> kids = go->transform().children();
        for (Transform* ch : kids) Walk(ch->gameObject(), alpha);
        // Must match the PushClip above; do not add a return between them.
        if (clip) ctx.renderer->PopClip();
    }
};

// Alpha of the groups above a nested canvas drawn on its own.
float InheritedAlpha(const GameObject* go) {
    float a = 1.f;
    // Starts at the parent, since Walk applies the groups on the object itself.
    for (const GameObject* g = go->parent(); g; g = g->parent()) {
        bool stop = false;
        for (CanvasGroup* cg : g->GetComponents<CanvasGroup>()) {
            if (!cg->enabled()) continue;
            a *= cg->alpha;
            if (cg->ignoreParentGroups) stop = true;
        }
        if (stop) break;
    }
    return a;
}

}  // namespace

void Canvas::Draw(Renderer& renderer, const Camera* camera) {
    UpdateLayout();
    Canvas* root = rootCanvas();
    DrawWalker w;
    w.self = this;
    w.ctx.renderer = &renderer;
    w.ctx.canvas = this;
    // A null camera tells ToRender to treat positions as screen points, so it is set only for
    // world roots.
    w.ctx.camera = root->renderMode == RenderMode::WorldSpace ? (camera ? camera : root->eventCamera()) : nullptr;
    if (root->renderMode == RenderMode::WorldSpace && !w.ctx.camera) return;
    // The root's scale is used even for a nested canvas, and its absolute value so that a mirrored
    // canvas still draws. A root scale of 0.01 at 100 pixels per world unit gives 1 pixel per
    // canvas unit.
    Vec3 s = root->transform().lossyScale();
    w.ctx.pixelsPerUnit = std::fabs(s.y) * w.ctx.worldToPixels();
    if (w.ctx.pixelsPerUnit <= 0) return;
    w.Walk(gameObject(), isRootCanvas() ? 1.f : InheritedAlpha(gameObject()));
}

namespace {

struct RayWalker {
    Vec2 screen;
    Vec2 world;
    const Canvas* self;
    const Camera* camera;
    bool overlay;
    int sortingLayer, sortingOrder;
    int depth = 0;
    std::vector<RaycastResult>* out;

    // Alpha is not tested here; blocksRaycasts is what lets taps through a subtree.
    void Walk(GameObject* go) {
        if (!go->activeInHierarchy()) return;
        if (go != self->gameObject())
            if (auto* c = go->GetComponent<Canvas>(); c && c->enabled() && c->overrideSorting) return;
        for (CanvasGroup* cg : go->GetComponents<CanvasGroup>())
            if (cg->enabled() && !cg->blocksRaycasts) return;
        auto* rt = go->GetComponent<RectTransform>();
        if (!rt) return;
        // Testing in the element's own space handles rotation and scale without a bounding box.
        // Points on the edge count as inside.
        Vec2 local = rt->transform().InverseTransformPoint(world);
        Rect r = rt->rect();
        bool inside = local.x >= r.x && local.x <= r.x + r.w && local.y >= r.y && local.y <= r.y + r.h;
        bool showGraphic = true;
        bool clip = Clips(go, showGraphic);
        if (clip && !inside) return;  // nothing clipped by it can be hit here
        // showGraphic is left out on purpose of the test: a mask whose graphic is hidden can still
        // be hit.
        if (Graphic* g = GraphicOf(go); g && g->raycastTarget && inside && g->IsRaycastLocationValid(local)) {
            RaycastResult res;
            res.gameObject = go;
            res.graphic = g;
            res.canvas = const_cast<Canvas*>(self);
            res.screenPosition = screen;
            res.worldPosition = world;
            res.sortingLayer = sortingLayer;
            res.sortingOrder = sortingOrder;
            res.depth = depth;
            res.overlay = overlay;
            out->push_back(res);
        }
        // Counts each object that gets this far, hit or not, before its children: a root is 0, its
        // first child 1, that child's child 2, the root's second child 3.
        ++depth;
        std::vector<Transform*> kids = go->transform().children();
        for (Transform* ch : kids) Walk(ch->gameObject());
    }
};

// A blocking group above a nested canvas hides it too.
bool AncestorsBlockRaycasts(const GameObject* go) {
    for (const GameObject* g = go->parent(); g; g = g->parent()) {
        bool stop = false;
        for (CanvasGroup* cg : g->GetComponents<CanvasGroup>()) {
            if (!cg->enabled()) continue;
            // Refuses at once, even if this group also ignores its parents.
            if (!cg->blocksRaycasts) return true;
            if (cg->ignoreParentGroups) stop = true;
        }
        if (stop) break;
    }
    return false;
}

}  // namespace

// Appends to out without clearing it, so hits of several canvases can be gathered in one list.
void Canvas::Raycast(Vec2 screenPoint, std::vector<RaycastResult>& out) {
    if (!isActiveAndEnabled() || !drawsSeparately()) return;
    if (AncestorsBlockRaycasts(gameObject())) return;
    Canvas* root = rootCanvas();
    RayWalker w;
    w.screen = screenPoint;
    w.self = this;
    w.overlay = root->renderMode == RenderMode::ScreenSpaceOverlay;
    w.camera = w.overlay ? nullptr : root->eventCamera();
    if (!w.overlay && !w.camera) return;
    // Screen canvases are laid out in screen points, so the point already is their world position.
    w.world = w.overlay ? screenPoint : Vec2(w.camera->ScreenToWorldPoint(Vec3{screenPoint.x, screenPoint.y, 0}));
    w.sortingLayer = sortingLayer;
    w.sortingOrder = sortingOrder;
    w.out = &out;
    w.Walk(gameObject());
}

}  // namespace engine::ui
