// A drawing surface for interface elements. A screen canvas covers the
// window, scaled by its CanvasScaler, and draws on top of the world in
// sortingOrder; a world canvas is a rectangle in the world drawn by the
// camera among the sprites (the tolls' labels). Canvases nested inside
// another one draw with it unless overrideSorting gives them their own order.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Renderer;
class Camera;
}  // namespace engine

namespace engine::ui {

class RectTransform;
class Graphic;
struct RaycastResult;

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

// What a graphic needs to draw itself.
struct UiDrawContext {
    Renderer* renderer = nullptr;
    const class Canvas* canvas = nullptr;
    const Camera* camera = nullptr;  // world canvases
    float alpha = 1.f;               // product of the enclosing group alphas
    // Render pixels per canvas unit of the root canvas (text and slices are
    // rasterised at this scale so they stay crisp).
    float pixelsPerUnit = 1.f;

    // A point in world space (screen points for screen canvases) to render pixels.
    Vec2 ToRender(Vec2 world) const;
    // Render pixels per world unit.
    float worldToPixels() const;
};

class Canvas : public Component {
public:
    Canvas();
    ~Canvas() override;

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    int sortingLayer = 0;          // world canvases: SortingLayer::ValueOf
    bool overrideSorting = false;  // nested canvases only
    Ref<Camera> worldCamera;       // world canvases; Camera::main() when unset

    bool isRootCanvas() const;
    Canvas* rootCanvas();
    // Canvas units to screen pixels for screen canvases (from the scaler).
    float scaleFactor() const { return m_scaleFactor; }
    void SetScaleFactor(float f);  // when no CanvasScaler decides
    // Canvases that draw on their own (roots and overriding nested ones).
    bool drawsSeparately() const;
    const Camera* eventCamera() const;

    // Lays out and positions every element of the canvas.
    void UpdateLayout();
    // Same for all enabled canvases (the event system calls it before
    // raycasting; drawing does it per canvas).
    static void ForceUpdateCanvases();
    static const std::vector<Canvas*>& allCanvases();
    // Canvases that draw on their own, in draw order (bottom first): screen
    // canvases, and world canvases in the world's sorting order.
    static std::vector<Canvas*> ScreenCanvasesInDrawOrder();
    static std::vector<Canvas*> WorldCanvasesInDrawOrder();
    // Draw rank among the world drawables (-1 when not registered).
    static int WorldDrawRank(const void* drawable);
    // The same for every world drawable at once: one sort for a whole
    // raycast pass instead of one per hit.
    static std::unordered_map<const void*, int> WorldDrawRanks();

    void Draw(Renderer& renderer, const Camera* camera);
    // Appends every raycast target of this canvas under the screen point, in
    // draw order (bottom first).
    void Raycast(Vec2 screenPoint, std::vector<RaycastResult>& out);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

    RectTransform* rectTransform() const;

private:
    friend class CanvasScaler;
    void SyncHooks();
    struct Hooks;
    std::unique_ptr<Hooks> m_hooks;
    float m_scaleFactor = 1.f;
    // rootCanvas() as last found, good while the hierarchy epoch is the same.
    Canvas* m_root = nullptr;
    uint64_t m_rootEpoch = 0;
};

}  // namespace engine::ui
