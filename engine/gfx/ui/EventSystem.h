// Turns the pointers of the frame into interface events. Raycasts collect
// every element under a point, topmost first: screen canvases by descending
// sorting order, then world canvases and 2D colliders (through a
// Physics2DRaycaster on the camera) by sorting layer and order. Press,
// release, click, drag and hover go to the topmost hit's nearest handler.
#pragma once

#include <map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/gfx/ui/EventHandlers.h"

namespace engine::ui {

class Canvas;

class EventSystem : public Component {
public:
    // Pixels a pressed pointer must move before a drag begins.
    float pixelDragThreshold = 10.f;

    static EventSystem* current();

    // Every element under the point, topmost first.
    void RaycastAll(const PointerEventData& data, std::vector<RaycastResult>& results) const;
    std::vector<RaycastResult> RaycastAll(Vec2 screenPosition) const;
    // The topmost element under a pointer (mouse: kMousePointerId).
    bool IsPointerOverGameObject(int pointerId = -1) const;

    // Runs one frame of dispatch from Input's pointer steps (called after
    // every input poll while enabled).
    void Process();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void PointerDown(PointerEventData& d);
    void PointerMove(PointerEventData& d);
    void PointerUp(PointerEventData& d);
    void UpdateHover(PointerEventData& d, GameObject* newEnter);
    // Lays the canvases out first, once per frame.
    RaycastResult TopHit(Vec2 pos);

    std::map<int, PointerEventData> m_pointers;
    bool m_laidOutThisFrame = false;
    std::vector<const Canvas*> m_laidOutCanvases;  // the live canvases at the last layout
    std::vector<const Canvas*> m_liveCanvases;     // this frame's, kept to spare an allocation
    Subscription m_pollHook;
};

}  // namespace engine::ui
