// Raycasting and pointer event dispatch.
#include "engine/gfx/ui/EventSystem.h"

#include <algorithm>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/gfx/Screen.h"
#include "engine/gfx/input/Input.h"
#include "engine/gfx/render/SpriteRenderer.h"
#include "engine/gfx/ui/Canvas.h"
#include "engine/gfx/ui/Physics2DRaycaster.h"

namespace engine::ui {

namespace {
// Tracks each pointer from press to release and turns the frame's input steps into down, up,
// click, drag, hover and scroll calls on game objects. The enabled systems share one registry, and
// its last entry does the dispatching after each input poll. Process replays the steps in order,
// and the raycast behind TopHit picks the object a press, release or hover goes to. Per-pointer
// state in m_pointers carries a press over to later frames, so a move or release without a
// recorded press is ignored. Canvas layout has to come before raycasting, which is why the raycast
// helper leaves it to its callers.
std::vector<EventSystem*>& Registry() {
    static std::vector<EventSystem*> r;
    return r;
}

void RaycastNoLayout(Vec2 pos, std::vector<RaycastResult>& results) {
    results.clear();
    // Beside the game area (a pointer dragged onto a framed window's bands)
    // there is nothing to hit: the world goes on past the view, unseen.
    if (!Screen::ContainsScreenPoint(pos)) return;
    // Screen canvases: topmost canvas first, topmost element first.
    auto screens = Canvas::ScreenCanvasesInDrawOrder();
    for (auto it = screens.rbegin(); it != screens.rend(); ++it) {
        std::vector<RaycastResult> hits;
        (*it)->Raycast(pos, hits);
        // A canvas reports its hits in drawing order, bottom first, so they are appended in
        // reverse to keep the topmost at the front.
        results.insert(results.end(), hits.rbegin(), hits.rend());
    }
    // World: canvases and colliders share the world's sorting.
    struct Ranked {
        RaycastResult r;
        int rank;
        size_t seq;
    };
    std::vector<Ranked> world;
    size_t seq = 0;
    const auto ranks = Canvas::WorldDrawRanks();
    // Drawables missing from the rank table get -1 and so sort behind ranked ones of the same
    // layer and order.
    auto rankOf = [&ranks](const void* d) {
        auto it = ranks.find(d);
        return it == ranks.end() ? -1 : it->second;
    };
    for (Canvas* c : Canvas::WorldCanvasesInDrawOrder()) {
        std::vector<RaycastResult> hits;
        c->Raycast(pos, hits);
        int rank = rankOf(c);
        for (auto h = hits.rbegin(); h != hits.rend(); ++h) world.push_back({*h, rank, seq++});
    }
    for (Physics2DRaycaster* rc : Physics2DRaycaster::active()) {
        if (!rc->isActiveAndEnabled()) continue;
        std::vector<RaycastResult> hits;
        rc->Raycast(pos, hits);
        for (auto& h : hits) {
            int rank = -1;
            // The table is searched by address, and a base class part can sit at another address
            // than the whole object, hence the cast before the pointer becomes a void pointer.
            if (auto* sr = h.gameObject->GetComponent<SpriteRenderer>())
                rank = rankOf(static_cast<const WorldDrawable*>(sr));
            world.push_back({h, rank, seq++});
        }
    }
    // Higher layer wins, then higher order, then later drawing rank. With equal layers, order 5
    // comes before order 3; with equal orders, rank 4 comes before rank 2. The sequence number
    // keeps the order of collection for full ties, so canvas hits precede collider hits there.
    std::stable_sort(world.begin(), world.end(), [](const Ranked& a, const Ranked& b) {
        if (a.r.sortingLayer != b.r.sortingLayer) return a.r.sortingLayer > b.r.sortingLayer;
        if (a.r.sortingOrder != b.r.sortingOrder) return a.r.sortingOrder > b.r.sortingOrder;
        if (a.rank != b.rank) return a.rank > b.rank;
        return a.seq < b.seq;
    });
    for (auto& w : world) results.push_back(w.r);
}

}  // namespace

// The most recently enabled system wins, and when it is disabled the one enabled before it takes
// over. Null when none is enabled.
EventSystem* EventSystem::current() {
    auto& r = Registry();
    return r.empty() ? nullptr : r.back();
}

void EventSystem::Awake() {}

void EventSystem::OnEnable() {
    auto& r = Registry();
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
    Input::Install();
    // Every enabled system subscribes, but the test against current() lets just one of them
    // dispatch, so a pointer step is not delivered twice. The callback captures this, so OnDisable
    // must drop the subscription.
    m_pollHook = Input::afterPoll.Subscribe([this] {
        if (current() == this && isActiveAndEnabled()) Process();
    });
}

void EventSystem::OnDisable() {
    m_pollHook.Reset();
    std::erase(Registry(), this);
    m_pointers.clear();
}

// Repeats the cleanup so that the registry cannot keep a pointer to a destroyed system. Running it
// after an earlier OnDisable finds nothing left to erase.
void EventSystem::OnDestroy() { OnDisable(); }

// Lays the canvases out on every call, unlike TopHit, because callers may ask at any moment,
// outside Process.
void EventSystem::RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) const {
    Canvas::ForceUpdateCanvases();
    RaycastNoLayout(data.position, results);
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 pos) const {
    PointerEventData d;
    d.position = pos;
    std::vector<RaycastResult> out;
    RaycastAll(d, out);
    return out;
}

// A tracked pointer is tested at its last recorded position. The mouse can be asked about before
// it has a record, through Input; an unknown finger gives false.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    Vec2 pos;
    if (auto it = m_pointers.find(pointerId); it != m_pointers.end())
        pos = it->second.position;
    else if (pointerId == kMousePointerId)
        pos = Input::mousePosition();
    else
        return false;
    std::vector<RaycastResult> hits;
    Canvas::ForceUpdateCanvases();
    RaycastNoLayout(pos, hits);
    // Only interface elements count, not world colliders.
    return std::any_of(hits.begin(), hits.end(), [](const RaycastResult& r) { return r.graphic != nullptr; });
}

// The flag is cleared at the start of Process, so later hits in the same frame reuse the first
// layout, even if a handler has changed something in between. A miss returns a default result.
RaycastResult EventSystem::TopHit(Vec2 pos) {
    // Laying out every canvas is the costly part of a raycast; a frame with
    // no pointer to place never pays it, and one with many pays it once.
    if (!m_laidOutThisFrame) {
        Canvas::ForceUpdateCanvases();
        m_laidOutThisFrame = true;
    }
    std::vector<RaycastResult> hits;
    RaycastNoLayout(pos, hits);
    return hits.empty() ? RaycastResult{} : hits.front();
}

void EventSystem::Process() {
    m_laidOutThisFrame = false;
    // A canvas that appeared, or came back, is laid out in its first frame
    // even with no pointer about: what is built gets its sizes at once, as
    // code reading them on the next frame expects.
    std::vector<const Canvas*>& live = m_liveCanvases;
    live.clear();
    for (Canvas* c : Canvas::allCanvases())
        if (c->isActiveAndEnabled()) live.push_back(c);
    // The lists also differ when a canvas went away or the order changed; the loop then finds
    // nothing new and only the remembered list is replaced.
    if (live != m_laidOutCanvases) {
        // Only the canvases that appeared: the others kept their layout, and
        // laying out every canvas whenever a small one pops up (a gain label)
        // costs more than the rest of the frame.
        for (const Canvas* c : live) {
            if (std::find(m_laidOutCanvases.begin(), m_laidOutCanvases.end(), c) != m_laidOutCanvases.end()) continue;
            Canvas* canvas = const_cast<Canvas*>(c);
            // A nested canvas that does not draw separately is laid out through its root.
            Canvas* owner = canvas->drawsSeparately() ? canvas : canvas->rootCanvas();
            if (owner) owner->UpdateLayout();
        }
        // Swapping keeps both buffers allocated; the old list left in live is cleared on the next
        // frame.
        m_laidOutCanvases.swap(live);
    }
    const auto steps = Input::pointerSteps();  // copy: handlers may poll nothing, but stay safe
    for (const auto& s : steps) {
        PointerEventData& d = m_pointers[s.pointerId];
        d.pointerId = s.pointerId;
        d.used = false;
        switch (s.kind) {
            case Input::PointerStep::Kind::Down:
                d.delta = {0, 0};
                d.position = s.position;
                PointerDown(d);
                break;
            case Input::PointerStep::Kind::Move:
                // The delta needs the previous position, so it is taken before the position is
                // overwritten: from (100, 50) to (112, 50) gives (12, 0).
                d.delta = s.position - d.position;
                d.position = s.position;
                PointerMove(d);
                break;
            case Input::PointerStep::Kind::Up:
                d.delta = s.position - d.position;
                d.position = s.position;
                PointerUp(d);
                break;
        }
    }
    // Fingers are gone once released; the mouse stays for hovering.
    for (auto it = m_pointers.begin(); it != m_pointers.end();) {
        if (it->first != kMousePointerId && !it->second.pressed)
            it = m_pointers.erase(it);
        else
            ++it;
    }
    // Runs even in a frame without steps, so an element that slides under a resting mouse still
    // gets its enter and exit events.
    if (Input::mousePresent()) {
        PointerEventData& m = m_pointers[kMousePointerId];
        m.pointerId = kMousePointerId;
        m.position = Input::mousePosition();
        RaycastResult hit = TopHit(m.position);
        m.pointerCurrentRaycast = hit;
        UpdateHover(m, hit.gameObject);
        Vec2 scroll = Input::mouseScrollDelta();
        if (scroll.x != 0 || scroll.y != 0) {
            m.scrollDelta = scroll;
            ExecuteEvents::ExecuteHierarchy<IScrollHandler>(hit.gameObject, [&](IScrollHandler& h) { h.OnScroll(m); });
            // Zeroed again because the record outlives the frame, and later events would otherwise
            // carry an old scroll.
            m.scrollDelta = {0, 0};
        }
    }
}

void EventSystem::PointerDown(PointerEventData& d) {
    d.pressed = true;
    d.pressPosition = d.position;
    d.eligibleForClick = true;
    d.dragging = false;
    RaycastResult hit = TopHit(d.position);
    d.pointerCurrentRaycast = hit;
    d.pointerPressRaycast = hit;
    GameObject* go = hit.gameObject;
    // A finger hovers only while it touches, so its enter events come with the press. The mouse is
    // handled at the end of Process.
    if (d.pointerId != kMousePointerId) UpdateHover(d, go);

    GameObject* press =
        ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(go, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    // An object that handles clicks but not presses still becomes the press target, otherwise it
    // could not be clicked.
    if (!press) press = ExecuteEvents::GetEventHandler<IPointerClickHandler>(go);
    float now = Time::unscaledTime();
    if (press && press == d.pointerPress.get() && now - d.clickTime < 0.3f)
        ++d.clickCount;
    else
        d.clickCount = 1;
    d.clickTime = now;
    d.pointerPress = press;
    d.rawPointerPress = go;
    // Looked up separately from the press target, so a button inside a draggable list can be
    // pressed while the list waits for a drag.
    GameObject* drag = ExecuteEvents::GetEventHandler<IDragHandler>(go);
    d.pointerDrag = drag;
    if (drag)
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
}

void EventSystem::PointerMove(PointerEventData& d) {
    if (!d.pressed) return;
    GameObject* drag = d.pointerDrag.get();
    // The distance is measured straight from the press point, not summed over moves. With a
    // threshold of 10, a press at (100, 100) moved to (106, 108) is exactly 10 away and starts the
    // drag.
    if (drag && !d.dragging && (d.position - d.pressPosition).Length() >= pixelDragThreshold) {
        ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        d.dragging = true;
        // Dragging cancels the press on another object: no click will follow.
        if (GameObject* press = d.pointerPress.get(); press && press != drag) {
            ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
            d.pointerPress.reset();
            d.rawPointerPress.reset();
            d.eligibleForClick = false;
        }
    }
    // The move that begins a drag also delivers its first OnDrag. The target is fetched again
    // since the begin handler may have destroyed it.
    if (d.dragging)
        if (GameObject* dr = d.pointerDrag.get())
            ExecuteEvents::Execute<IDragHandler>(dr, [&](IDragHandler& h) { h.OnDrag(d); });
}

// Handlers run in a fixed order: up, click, end of drag. The press state is cleared only
// afterwards, so they can still read it.
void EventSystem::PointerUp(PointerEventData& d) {
    if (!d.pressed) return;
    RaycastResult hit = TopHit(d.position);
    d.pointerCurrentRaycast = hit;
    GameObject* press = d.pointerPress.get();
    if (press) ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit.gameObject);
    press = d.pointerPress.get();  // the up handler may have destroyed it
    // The click needs the release to resolve to the same object as the press: pressing one button
    // and releasing over another clicks neither.
    if (press && press == clickHandler && d.eligibleForClick)
        ExecuteEvents::Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    if (d.dragging)
        if (GameObject* dr = d.pointerDrag.get())
            ExecuteEvents::Execute<IEndDragHandler>(dr, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    d.pressed = false;
    d.dragging = false;
    d.eligibleForClick = false;
    d.pointerPress.reset();
    d.rawPointerPress.reset();
    d.pointerDrag.reset();
    if (d.pointerId != kMousePointerId) UpdateHover(d, nullptr);
}

// Objects above both the old and the new target stay entered. Going from C in B in A to D in A, C
// and B get exit, D gets enter, and A hears nothing. A null target exits the whole old chain.
void EventSystem::UpdateHover(PointerEventData& d, GameObject* newEnter) {
    GameObject* old = d.pointerEnter.get();
    if (old == newEnter) return;
    std::set<GameObject*> newChain;
    for (GameObject* g = newEnter; g; g = g->parent()) newChain.insert(g);
    GameObject* common = nullptr;
    for (GameObject* g = old; g; g = g->parent()) {
        if (newChain.count(g)) {
            common = g;
            break;
        }
        ExecuteEvents::Execute<IPointerExitHandler>(g, [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
    }
    d.pointerEnter = newEnter;
    // Gathered as references before any handler runs, so an object destroyed by an earlier enter
    // handler is skipped.
    std::vector<Ref<GameObject>> enter;
    for (GameObject* g = newEnter; g && g != common; g = g->parent()) enter.emplace_back(g);
    for (auto& r : enter)
        if (GameObject* g = r.get())
            ExecuteEvents::Execute<IPointerEnterHandler>(g, [&](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
}

}  // namespace engine::ui
