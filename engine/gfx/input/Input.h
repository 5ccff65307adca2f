// Keyboard, mouse and touch state for the current frame, read by game code and
// by the interface event system. SDL events are drained once per frame in the
// engine's Input phase; tests feed the same path by pushing real SDL events
// through the Inject* helpers.
//
// Positions are screen points: pixels of the game area (see Screen) with the
// origin at its bottom-left corner and y pointing up, the same space the
// camera and the interface canvases use. Presses and touches that begin
// outside the game area (on the bands of a framed window) are dropped.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <SDL.h>

#include "engine/core/Events.h"
#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position{0, 0};
    Vec2 deltaPosition{0, 0};
    Vec2 startPosition{0, 0};
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

// Pointer id of the mouse in the interface event system; fingers use ids >= 0.
inline constexpr int kMousePointerId = -1;

class Input {
public:
    // Mouse buttons: 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vec2 mousePosition();
    static Vec2 mouseScrollDelta();
    static bool mousePresent();

    // Real fingers, plus the left mouse button seen as one more finger while
    // simulateMouseWithTouches is on (so taps work the same on desktop).
    static int touchCount();
    static Touch GetTouch(int index);  // out of range → logged, returns an Ended touch
    static const std::vector<Touch>& touches();
    static bool simulateMouseWithTouches();
    static void SetSimulateMouseWithTouches(bool on);

    // Keys by SDL keycode (SDLK_ESCAPE == 27, the back key) or by name
    // ("escape", "space", "a", "left", "back"). An unknown name is logged once
    // and reads as not pressed.
    static bool GetKey(SDL_Keycode key);
    static bool GetKeyDown(SDL_Keycode key);
    static bool GetKeyUp(SDL_Keycode key);
    static bool GetKey(std::string_view name);
    static bool GetKeyDown(std::string_view name);
    static bool GetKeyUp(std::string_view name);
    static bool anyKey();
    static bool anyKeyDown();
    static bool GetBackKeyDown() { return GetKeyDown(SDLK_ESCAPE); }

    // "Horizontal" (left/right arrows, A/D) and "Vertical" (down/up arrows,
    // S/W). GetAxis eases towards the pressed direction (3 units per second,
    // snapping through zero on reversal); GetAxisRaw is -1, 0 or 1. Unknown
    // axis → logged once, 0.
    static float GetAxis(std::string_view axis);
    static float GetAxisRaw(std::string_view axis);

    // Test helpers: push real SDL events, handled at the next Poll.
    // id == kMousePointerId drives the mouse (left button); id >= 0 a finger.
    static void InjectPointerDown(Vec2 pos, int id = kMousePointerId);
    static void InjectPointerUp(Vec2 pos, int id = kMousePointerId);
    static void InjectPointerMove(Vec2 pos, int id = kMousePointerId);
    static void InjectKey(SDL_Keycode key, bool down);
    static void InjectMouseWheel(Vec2 delta);
    // The window's size-changed event; headless, the frame takes this size.
    static void InjectWindowResize(int width, int height);

    // Registers the per-frame polling system with the engine (idempotent per
    // engine reset). Called by the event system and by the window set-up.
    static void Install();
    // Drains SDL events and advances the per-frame state. Installed systems
    // call it; tests driving Input without an engine may call it directly.
    static void Poll();
    // Nothing held or pressed: a new game run starts from a still hand.
    static void Reset();

    // Pointer transitions of this frame in arrival order, for the event system
    // (a press and release in one frame stay two distinct steps).
    struct PointerStep {
        enum class Kind { Down, Move, Up } kind;
        int pointerId;
        Vec2 position;
    };
    static const std::vector<PointerStep>& pointerSteps();
    // Ids and positions of the pointers currently tracked (mouse always, if present).
    struct PointerState {
        int id;
        Vec2 position;
        bool pressed;
    };
    static std::vector<PointerState> pointers();

    // Raised at the end of every Poll, once this frame's state is final; the
    // interface event system dispatches pointer events from it.
    static inline Event<> afterPoll;
};

}  // namespace engine
