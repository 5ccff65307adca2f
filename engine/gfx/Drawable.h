// Interfaces of everything the frame draws: world drawables (sprites, particles,
// world-space canvases) seen through the camera, and screen overlays
// (screen-space canvases) drawn on top in pixels. Components register while
// enabled so the draw lists never hold anything inactive or destroyed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Renderer;
class Camera;
class GameObject;

// Named sorting layers, drawn in the order they were defined; "Default" is
// always defined and sits at value 0. Unknown names map to "Default" with a
// warning, so a typo in a scene shows up in the log instead of crashing.
class SortingLayer {
public:
    // Replaces the list (each name once); "Default" is inserted first if absent.
    static void Define(const std::vector<std::string>& namesInDrawOrder);
    static int ValueOf(std::string_view name);  // draw rank of the layer
};

// Something drawn in the world pass. Sorted by (sortingLayer, sortingOrder,
// creation order): later creation draws on top at equal keys.
class WorldDrawable {
public:
    WorldDrawable();
    virtual ~WorldDrawable();  // always leaves the draw list
    WorldDrawable(const WorldDrawable&) = delete;
    WorldDrawable& operator=(const WorldDrawable&) = delete;

    int sortingLayer = 0;  // value from SortingLayer::ValueOf
    int sortingOrder = 0;
    void SetSortingLayerName(std::string_view name) { sortingLayer = SortingLayer::ValueOf(name); }

    virtual void Draw(Renderer& renderer, const Camera& camera) = 0;

    uint64_t creationSerial() const { return m_serial; }
    bool registeredForDrawing() const { return m_registered; }
    // Draws from now on where one made just now would (see RenewDrawOrder).
    void RenewSerial();

protected:
    // Call from OnEnable / OnDisable.
    void RegisterDrawable();
    void UnregisterDrawable();

private:
    uint64_t m_serial;
    bool m_registered = false;
    size_t m_listIndex = 0;  // slot in the draw list, which is kept in no order
};

// Something drawn after the world, in screen pixels (origin top-left).
// Sorted by (sortingOrder, creation order).
class ScreenOverlay {
public:
    ScreenOverlay();
    virtual ~ScreenOverlay();
    ScreenOverlay(const ScreenOverlay&) = delete;
    ScreenOverlay& operator=(const ScreenOverlay&) = delete;

    int sortingOrder = 0;

    virtual void Draw(Renderer& renderer) = 0;

    uint64_t creationSerial() const { return m_serial; }
    bool registeredForDrawing() const { return m_registered; }
    void RenewSerial();

protected:
    void RegisterOverlay();
    void UnregisterOverlay();

private:
    uint64_t m_serial;
    bool m_registered = false;
};

// A pooled object taken again: the drawables of its subtree get fresh
// creation serials, in their old order, so it draws where a newly made one
// would (goes with engine::Renew).
void RenewDrawOrder(GameObject* root);
// The same for an object taken again and again: its world drawables looked
// up once (WorldDrawablesOf), renewed in their old order.
std::vector<WorldDrawable*> WorldDrawablesOf(GameObject* root);
void RenewDrawOrder(std::vector<WorldDrawable*>& drawables);

// The current draw lists, already sorted in draw order (first = bottom).
// The interface toolkit walks the overlays in reverse for raycasts.
std::vector<WorldDrawable*> SortedWorldDrawables();
std::vector<ScreenOverlay*> SortedScreenOverlays();

}  // namespace engine
