// Pointer event data and the handler interfaces components implement to
// receive pointer events. The event system sends each event to the nearest
// object, from the one under the pointer upwards, that has an active
// component implementing the handler.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class Collider2D;
}

namespace engine::ui {

class Graphic;
class Canvas;

struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;      // interface hits
    Collider2D* collider = nullptr;  // world collider hits
    Canvas* canvas = nullptr;
    Vec2 screenPosition{0, 0};
    Vec2 worldPosition{0, 0};
    int sortingLayer = 0;
    int sortingOrder = 0;
    int depth = 0;         // draw index within its canvas (higher = on top)
    bool overlay = false;  // from a screen canvas (above the world)
    bool isValid() const { return gameObject != nullptr; }
};

class PointerEventData {
public:
    int pointerId = -1;
    int button = 0;
    Vec2 position{0, 0};
    Vec2 delta{0, 0};
    Vec2 pressPosition{0, 0};
    Vec2 scrollDelta{0, 0};
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Ref<GameObject> pointerEnter;
    Ref<GameObject> pointerPress;
    Ref<GameObject> rawPointerPress;
    Ref<GameObject> pointerDrag;
    bool eligibleForClick = false;
    bool dragging = false;
    bool pressed = false;
    int clickCount = 0;
    float clickTime = 0;
    bool used = false;

    void Use() { used = true; }
    void Reset() { used = false; }
    bool IsPointerMoving() const { return delta.SqrLength() > 0; }
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};

// Sending events by hand (the touch dispatch of the game calls handlers on
// every hit itself).
class ExecuteEvents {
public:
    // The object itself or its nearest ancestor with an active, enabled
    // component implementing H; nullptr if none.
    template <class H>
    static GameObject* GetEventHandler(GameObject* go) {
        for (GameObject* g = go; g; g = g->parent())
            if (CanHandle<H>(g)) return g;
        return nullptr;
    }
    template <class H>
    static bool CanHandle(const GameObject* go) {
        if (!go || !go->activeInHierarchy()) return false;
        for (auto& c : go->components())
            if (c && c->IsAlive() && c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return true;
        return false;
    }
    // Calls fn on every handler component of `go`; false if there was none.
    template <class H, class F>
    static bool Execute(GameObject* go, F&& fn) {
        if (!go || !go->activeInHierarchy()) return false;
        std::vector<Ref<Component>> targets;
        for (auto& c : go->components())
            if (c && c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) targets.emplace_back(c.get());
        for (auto& r : targets)
            if (Component* c = r.get(); c && c->isActiveAndEnabled()) fn(*dynamic_cast<H*>(c));
        return !targets.empty();
    }
    // Sends to the handler found by GetEventHandler; returns that object.
    template <class H, class F>
    static GameObject* ExecuteHierarchy(GameObject* go, F&& fn) {
        GameObject* h = GetEventHandler<H>(go);
        if (h) Execute<H>(h, fn);
        return h;
    }
};

}  // namespace engine::ui
