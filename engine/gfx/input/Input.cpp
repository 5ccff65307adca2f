// Per-frame keyboard, mouse and touch state built from SDL events.
#include "engine/gfx/input/Input.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cmath>
#include <set>
#include <string>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/gfx/Graphics.h"
#include "engine/gfx/Screen.h"

namespace engine {

namespace {

constexpr int kButtons = 3;
// SDL finger ids share this key space, so HandleEvent moves an id equal to this one aside.
constexpr int64_t kMouseFinger = INT64_MIN;  // slot key of the mouse seen as a finger
constexpr SDL_TouchID kInjectedTouchDevice = 0x70117;

struct Finger {
    int64_t key = 0;
    Touch touch;
    bool endPending = false;  // released in the frame it began: Ended next frame
};

// The eased value behind GetAxis, between -1 and 1 and carried from frame to frame. GetAxisRaw
// does not use it.
struct AxisState {
    float value = 0;
};

// All input state between two polls. The down and up sets, the scroll and the steps describe one
// frame only and are emptied by AdvanceFrame; the held sets, the mouse position and the fingers
// live on.
struct State {
    std::array<bool, kButtons> held{};
    std::array<bool, kButtons> down{};
    std::array<bool, kButtons> up{};
    // Buttons pressed and released within one frame. The release is held back so that the press
    // can be seen first.
    std::array<bool, kButtons> upPending{};
    Vec2 mouse{0, 0};
    Vec2 scroll{0, 0};
    bool mouseSeen = false;
    bool simulateTouches = true;

    std::vector<Finger> fingers;
    // Storage for the reference that touches() returns; rebuilt on each call.
    std::vector<Touch> touchView;

    std::set<SDL_Keycode> keysHeld, keysDown, keysUp, keysUpPending;
    AxisState horizontal, vertical;

    // Pointer events in order of arrival, which the per-frame flags cannot express: a down, a move
    // and an up in one frame are three steps here.
    std::vector<Input::PointerStep> steps;
    std::unordered_map<std::string, SDL_Keycode> keyNames;
    // Messages already logged, so that a bad name asked for on every frame gives one line.
    std::set<std::string> reported;
    bool paused = false;
};

// A function-local static is built on first use, so input may be queried during static
// initialisation too.
State& S() {
    static State s;
    return s;
}

// Maps SDL's numbering to the game's, where 1 is right and 2 is middle. Other buttons give -1 and
// are ignored by HandleEvent.
int ButtonIndex(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

// Window coordinates (top-left origin, window points) to frame points: the
// same on most displays, more pixels than points on high-density ones.
Vec2 FrameOfWindow(uint32_t windowId, float x, float y) {
    // For example, a window 400 points wide with an 800 pixel frame gives sx = 2, so x = 150
    // becomes 300. Without a known window, as with injected events, or with a zero size, the scale
    // stays 1.
    float sx = 1.f, sy = 1.f;
    if (SDL_Window* w = windowId ? SDL_GetWindowFromID(windowId) : nullptr) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(w, &ww, &wh);
        if (ww > 0 && wh > 0) {
            sx = float(Screen::frameWidth()) / float(ww);
            sy = float(Screen::frameHeight()) / float(wh);
        }
    }
    return {x * sx, y * sy};
}

// Gives the lowest free number: with 0 and 2 in use the result is 1. Ended fingers still count as
// users, so an id is not handed out again until AdvanceFrame has removed its last holder.
int AllocateFingerId() {
    auto& s = S();
    for (int id = 0;; ++id) {
        bool used =
            std::any_of(s.fingers.begin(), s.fingers.end(), [&](const Finger& f) { return f.touch.fingerId == id; });
        if (!used) return id;
    }
}

// Finds the live contact for a key. Contacts that have ended, or are about to, are passed over, so
// a new press with the same key is never joined to the old one. The pointer is good only until the
// finger list changes.
Finger* FindFinger(int64_t key) {
    for (auto& f : S().fingers)
        if (f.key == key && f.touch.phase != TouchPhase::Ended && f.touch.phase != TouchPhase::Canceled &&
            !f.endPending)
            return &f;
    return nullptr;
}

// The returned reference points into the vector, so the next added or removed finger may
// invalidate it.
Finger& BeginFinger(int64_t key, Vec2 pos) {
    auto& s = S();
    Finger f;
    f.key = key;
    f.touch.fingerId = AllocateFingerId();
    f.touch.position = f.touch.startPosition = pos;
    f.touch.phase = TouchPhase::Began;
    s.fingers.push_back(f);
    return s.fingers.back();
}

void MoveFinger(Finger& f, Vec2 pos) {
    // Adds up over the frame: moves from 10 to 14 and on to 19 leave a delta of 9, not 5.
    // AdvanceFrame sets it back to zero.
    f.touch.deltaPosition = f.touch.deltaPosition + (pos - f.touch.position);
    f.touch.position = pos;
    // A finger that began this frame keeps Began even when it moves, otherwise the game would miss
    // its start.
    if (f.touch.phase != TouchPhase::Began) f.touch.phase = TouchPhase::Moved;
}

void EndFinger(Finger& f, Vec2 pos, bool cancel) {
    // The release position counts as a last move, so the delta includes it.
    MoveFinger(f, pos);
    // A tap shorter than a frame stays Began for now. AdvanceFrame turns it into Ended on the next
    // frame and removes it on the one after.
    if (f.touch.phase == TouchPhase::Began)
        f.endPending = true;
    else
        f.touch.phase = cancel ? TouchPhase::Canceled : TouchPhase::Ended;
}

void SetPaused(bool paused) {
    auto& s = S();
    // Several events can report the same change, such as a minimise followed by a loss of focus.
    // Only a real change reaches the engine.
    if (s.paused == paused) return;
    s.paused = paused;
    Engine::Get().SendApplicationPause(paused);
}

// Applies one SDL event to the state. Positions go from window points or fractions to frame points
// and then to screen points, so everything stored is in game-area pixels with y up. The order of
// events matters, since a release is judged by what was pressed before it.
void HandleEvent(const SDL_Event& e) {
    auto& s = S();
    switch (e.type) {
        case SDL_QUIT: Engine::Get().RequestQuit(); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    if (Graphics::initialized())
                        Graphics::Get().OnWindowResized(e.window.data1, e.window.data2);
                    else
                        Screen::SetResolution(e.window.data1, e.window.data2);
                    break;
                case SDL_WINDOWEVENT_MOVED:
                    if (Graphics::initialized()) Graphics::Get().OnWindowMoved();
                    break;
                    // A window in the background is the desktop's version of an
                    // app sent to the background on a phone.
#ifdef __EMSCRIPTEN__
                    // In a browser that moment is the page being hidden (another
                    // tab, the phone's home screen), which the page reports itself
                    // (tollway_page_visibility); SDL's own shown and hidden events
                    // also come at the window's creation. A page that merely lost
                    // the keyboard focus is still on show and keeps running.
#else
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_FOCUS_LOST: SetPaused(true); break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_FOCUS_GAINED: SetPaused(false); break;
#endif
                default: break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND: SetPaused(true); break;
        case SDL_APP_DIDENTERFOREGROUND: SetPaused(false); break;
        case SDL_MOUSEMOTION: {
            // SDL can make mouse events out of touches. The finger events already cover that
            // contact, so taking these too would count it twice.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            s.mouseSeen = true;
            s.mouse =
                Screen::FrameToScreenPoint(FrameOfWindow(e.motion.windowID, float(e.motion.x), float(e.motion.y)));
            // The simulated finger follows the mouse only while the left button's contact is live;
            // plain hovering creates no touch.
            if (Finger* f = FindFinger(kMouseFinger)) MoveFinger(*f, s.mouse);
            s.steps.push_back({Input::PointerStep::Kind::Move, kMousePointerId, s.mouse});
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            int b = ButtonIndex(e.button.button);
            if (b < 0) break;
            s.mouseSeen = true;
            const Vec2 frame = FrameOfWindow(e.button.windowID, float(e.button.x), float(e.button.y));
            s.mouse = Screen::FrameToScreenPoint(frame);
            bool pressed = e.type == SDL_MOUSEBUTTONDOWN;
            if (pressed) {
                if (s.held[b]) break;  // a lost release; keep the press we have
                // The bands beside the game are not part of it: a click
                // there is no press at all (its release then finds none).
                if (!Screen::InGameArea(frame)) break;
                s.held[b] = true;
                s.down[b] = true;
                if (b == 0) {
                    if (s.simulateTouches) BeginFinger(kMouseFinger, s.mouse);
                    s.steps.push_back({Input::PointerStep::Kind::Down, kMousePointerId, s.mouse});
                }
            } else {
                if (!s.held[b]) break;
                // Pressed and released between two polls: held and down stay true for this frame,
                // and the next AdvanceFrame clears held and raises up. Without the delay, code
                // that asks once per frame would see a release with no hold.
                if (s.down[b])
                    s.upPending[b] = true;
                else {
                    s.held[b] = false;
                    s.up[b] = true;
                }
                if (b == 0) {
                    // Looks for the finger rather than at simulateTouches, so a contact begun
                    // before simulation was switched off still ends.
                    if (Finger* f = FindFinger(kMouseFinger)) EndFinger(*f, s.mouse, false);
                    // The step goes out at once, even when the up flag is held back to the next
                    // frame.
                    s.steps.push_back({Input::PointerStep::Kind::Up, kMousePointerId, s.mouse});
                }
            }
            break;
        }
        case SDL_MOUSEWHEEL: {
            float dx = e.wheel.preciseX, dy = e.wheel.preciseY;
            // Flipped means that the system reports the values reversed, so negating them gives
            // one sign convention on every setup.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                dx = -dx;
                dy = -dy;
            }
            // Several wheel events in one frame add up.
            s.scroll = s.scroll + Vec2{dx, dy};
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are fractions of the whole window.
            const Vec2 frame{e.tfinger.x * float(Screen::frameWidth()), e.tfinger.y * float(Screen::frameHeight())};
            const Vec2 pos = Screen::FrameToScreenPoint(frame);
            int64_t key = int64_t(e.tfinger.fingerId);
            // Keeps a real finger from being taken for the mouse's simulated one, which touches()
            // may hide and pointers() skips.
            if (key == kMouseFinger) key = kMouseFinger + 1;
            // Moves and releases without a live contact find null here and are dropped.
            Finger* f = FindFinger(key);
            if (e.type == SDL_FINGERDOWN) {
                if (f) EndFinger(*f, f->touch.position, true);  // the old contact was never released
                // A touch that starts beside the game is not tracked, so
                // neither its moves nor its lifting reach anything.
                if (!Screen::InGameArea(frame)) break;
                // Adding a finger may move the vector's storage, so `f` must not be used from here
                // on.
                Finger& nf = BeginFinger(key, pos);
                s.steps.push_back({Input::PointerStep::Kind::Down, nf.touch.fingerId, pos});
            } else if (f) {
                // Steps carry the allocated id, the same one that touches() and pointers() show,
                // not SDL's own.
                int id = f->touch.fingerId;
                if (e.type == SDL_FINGERMOTION) {
                    MoveFinger(*f, pos);
                    s.steps.push_back({Input::PointerStep::Kind::Move, id, pos});
                } else {
                    EndFinger(*f, pos, false);
                    s.steps.push_back({Input::PointerStep::Kind::Up, id, pos});
                }
            }
            break;
        }
        case SDL_KEYDOWN:
            // Auto-repeat is no new press; letting it through would not change a held key anyway.
            if (e.key.repeat) break;
            // The insert succeeds only for a key that was not held, so keysDown records the change
            // from up to down.
            if (s.keysHeld.insert(e.key.keysym.sym).second) s.keysDown.insert(e.key.keysym.sym);
            break;
        case SDL_KEYUP: {
            SDL_Keycode k = e.key.keysym.sym;
            // A release whose press was never seen raises no key-up.
            if (!s.keysHeld.count(k)) break;
            // The same delay as for mouse buttons: a key tapped within one frame is held and down
            // now, and up on the next frame.
            if (s.keysDown.count(k))
                s.keysUpPending.insert(k);
            else {
                s.keysHeld.erase(k);
                s.keysUp.insert(k);
            }
            break;
        }
        default: break;
    }
}

// Closes the last frame and opens the new one. It must run before new events are handled, because
// it wipes the one-frame flags that those events set, and it delivers the releases held back from
// the last frame.
void AdvanceFrame() {
    auto& s = S();
    s.down.fill(false);
    s.up.fill(false);
    for (int b = 0; b < kButtons; ++b) {
        if (s.upPending[b]) {
            s.upPending[b] = false;
            s.held[b] = false;
            s.up[b] = true;
        }
    }
    s.keysDown.clear();
    s.keysUp.clear();
    for (SDL_Keycode k : s.keysUpPending) {
        s.keysHeld.erase(k);
        s.keysUp.insert(k);
    }
    s.keysUpPending.clear();

    // Removal comes before the loop below. In the other order, a finger that the loop has just set
    // to Ended would vanish before the game could see it.
    std::erase_if(s.fingers, [](const Finger& f) {
        return f.touch.phase == TouchPhase::Ended || f.touch.phase == TouchPhase::Canceled;
    });
    for (auto& f : s.fingers) {
        f.touch.deltaPosition = {0, 0};
        if (f.endPending) {
            f.endPending = false;
            f.touch.phase = TouchPhase::Ended;
        } else {
            // The default for a finger with no event this frame; a later move sets it to Moved.
            f.touch.phase = TouchPhase::Stationary;
        }
    }
    s.steps.clear();
    s.scroll = {0, 0};
}

// Opposite keys cancel to 0, while two keys for the same direction, such as Right and D, still
// give 1.
float RawAxis(const State& s, bool horizontal) {
    auto held = [&](SDL_Keycode k) { return s.keysHeld.count(k) > 0; };
    float v = 0;
    if (horizontal) {
        if (held(SDLK_RIGHT) || held(SDLK_d)) v += 1;
        if (held(SDLK_LEFT) || held(SDLK_a)) v -= 1;
    } else {
        if (held(SDLK_UP) || held(SDLK_w)) v += 1;
        if (held(SDLK_DOWN) || held(SDLK_s)) v -= 1;
    }
    return v;
}

// Moves the value toward the target at 3 units per second. At 60 frames per second a step is 0.05,
// so a held key takes 20 frames from 0 to 1, and letting go takes as long to return to 0.
void UpdateAxis(AxisState& a, float target, float dt) {
    constexpr float kSensitivity = 3.f, kGravity = 3.f;
    // With the value at 0.6 and a new target of -1, it drops to 0 first and becomes -0.05 in the
    // same call, so a turn does not have to unwind the old direction.
    if (target != 0 && a.value != 0 && (target > 0) != (a.value > 0)) a.value = 0;  // snap on reversal
    float rate = target == 0 ? kGravity : kSensitivity;
    float step = rate * dt;
    // The clamps keep a long frame from overshooting: from 0.9 with a step of 0.2 the result is 1,
    // not 1.1.
    if (a.value < target)
        a.value = std::min(target, a.value + step);
    else if (a.value > target)
        a.value = std::max(target, a.value - step);
}

// -1 = unknown axis.
int AxisIndex(std::string_view axis) {
    if (axis == "Horizontal") return 0;
    if (axis == "Vertical") return 1;
    return -1;
}

void ReportOnce(const std::string& what) {
    if (S().reported.insert(what).second) log::Error(what);
}

// Turns a key name into a keycode, ignoring case. Results are cached under the spelling given,
// unknown ones included, so a name asked for on each frame costs one lookup in the map.
SDL_Keycode KeyFromName(std::string_view name) {
    auto& s = S();
    std::string key(name);
    auto it = s.keyNames.find(key);
    if (it != s.keyNames.end()) return it->second;
    std::string lower;
    for (char c : key) lower += char(std::tolower(static_cast<unsigned char>(c)));
    SDL_Keycode code = SDLK_UNKNOWN;
    // Names that SDL does not know under these spellings are mapped by hand; the rest go to SDL.
    // An empty name skips both and counts as unknown.
    if (lower == "back" || lower == "escape" || lower == "esc")
        code = SDLK_ESCAPE;
    else if (lower == "enter")
        code = SDLK_RETURN;
    else if (!lower.empty())
        code = SDL_GetKeyFromName(lower.c_str());
    if (code == SDLK_UNKNOWN) ReportOnce("Input: unknown key name \"" + key + "\"");
    s.keyNames.emplace(key, code);
    return code;
}

// Cheap to repeat, so each entry point that needs the event queue calls it first. If the events
// subsystem is already running, the hints are left alone.
void EnsureSdlEvents() {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) {
        // The game does its own mouse-as-touch so SDL must not synthesise either way.
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        // Set before the subsystem starts, so that they hold from the first event.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
            log::Error(std::string("Input: SDL events unavailable: ") + SDL_GetError());
    }
}

}  // namespace

#ifdef __EMSCRIPTEN__
// A hidden page gets no more animation frames, so its pause (and the save
// that comes with it) cannot wait for the next frame: the page calls this
// from its own visibility event.
extern "C" EMSCRIPTEN_KEEPALIVE void tollway_page_visibility(int hidden) { SetPaused(hidden != 0); }
#endif

// An index outside 0 to 2 is answered with false rather than read past the array.
bool Input::GetMouseButton(int b) { return b >= 0 && b < kButtons && S().held[b]; }
bool Input::GetMouseButtonDown(int b) { return b >= 0 && b < kButtons && S().down[b]; }
bool Input::GetMouseButtonUp(int b) { return b >= 0 && b < kButtons && S().up[b]; }
Vec2 Input::mousePosition() { return S().mouse; }
Vec2 Input::mouseScrollDelta() { return S().scroll; }
bool Input::mousePresent() { return S().mouseSeen; }

// Rebuilds one shared vector and returns a reference to it. touchCount() and GetTouch() come
// through here as well, so do not call them while iterating over the result; copy it first if
// needed.
const std::vector<Touch>& Input::touches() {
    auto& s = S();
    s.touchView.clear();
    for (const auto& f : s.fingers) {
        // The mouse's finger may still be tracked after simulation is switched off, and is only
        // hidden here.
        if (f.key == kMouseFinger && !s.simulateTouches) continue;
        s.touchView.push_back(f.touch);
    }
    return s.touchView;
}

int Input::touchCount() { return int(touches().size()); }

// A bad index is logged on each call and answered with a touch in phase Ended, so a caller that
// acts on live touches does nothing with it.
Touch Input::GetTouch(int index) {
    const auto& t = touches();
    if (index < 0 || index >= int(t.size())) {
        log::Error("Input: GetTouch(" + std::to_string(index) + ") with " + std::to_string(t.size()) + " touches");
        Touch none;
        none.phase = TouchPhase::Ended;
        return none;
    }
    return t[size_t(index)];
}

bool Input::simulateMouseWithTouches() { return S().simulateTouches; }
void Input::SetSimulateMouseWithTouches(bool on) { S().simulateTouches = on; }

bool Input::GetKey(SDL_Keycode k) { return S().keysHeld.count(k) > 0; }
bool Input::GetKeyDown(SDL_Keycode k) { return S().keysDown.count(k) > 0; }
bool Input::GetKeyUp(SDL_Keycode k) { return S().keysUp.count(k) > 0; }
// The named forms resolve the name and pass it to the keycode forms. An unknown name counts as a
// key that is never pressed.
bool Input::GetKey(std::string_view n) {
    SDL_Keycode k = KeyFromName(n);
    return k != SDLK_UNKNOWN && GetKey(k);
}
bool Input::GetKeyDown(std::string_view n) {
    SDL_Keycode k = KeyFromName(n);
    return k != SDLK_UNKNOWN && GetKeyDown(k);
}
bool Input::GetKeyUp(std::string_view n) {
    SDL_Keycode k = KeyFromName(n);
    return k != SDLK_UNKNOWN && GetKeyUp(k);
}
// Mouse buttons count as keys here and in anyKeyDown().
bool Input::anyKey() {
    auto& s = S();
    return !s.keysHeld.empty() || s.held[0] || s.held[1] || s.held[2];
}
bool Input::anyKeyDown() {
    auto& s = S();
    return !s.keysDown.empty() || s.down[0] || s.down[1] || s.down[2];
}

// The eased value, as of the last Poll. An unknown axis gives 0 and one log line.
float Input::GetAxis(std::string_view axis) {
    int i = AxisIndex(axis);
    if (i < 0) {
        ReportOnce("Input: unknown axis \"" + std::string(axis) + "\"");
        return 0;
    }
    return i == 0 ? S().horizontal.value : S().vertical.value;
}

// Worked out from the held keys at the time of the call, so it is -1, 0 or 1 with no easing.
float Input::GetAxisRaw(std::string_view axis) {
    int i = AxisIndex(axis);
    if (i < 0) {
        ReportOnce("Input: unknown axis \"" + std::string(axis) + "\"");
        return 0;
    }
    return RawAxis(S(), i == 0);
}

// Valid until the next Poll, which clears the list before filling it again.
const std::vector<Input::PointerStep>& Input::pointerSteps() { return S().steps; }

// Where each pointer is now. The mouse appears once any mouse event has been seen, pressed or not,
// while fingers are listed only as long as they are tracked.
std::vector<Input::PointerState> Input::pointers() {
    auto& s = S();
    std::vector<PointerState> out;
    if (s.mouseSeen) out.push_back({kMousePointerId, s.mouse, s.held[0]});
    for (const auto& f : s.fingers) {
        // The mouse is already in the list under its own id, so its simulated finger would be a
        // second entry for the same pointer.
        if (f.key == kMouseFinger) continue;
        // A finger released in the frame it began counts as not pressed here, although its phase
        // still reads Began.
        bool pressed = f.touch.phase != TouchPhase::Ended && f.touch.phase != TouchPhase::Canceled && !f.endPending;
        out.push_back({f.touch.fingerId, f.touch.position, pressed});
    }
    return out;
}

// --- injection: real SDL events so the whole path runs in tests ---

namespace {
// Injected events carry no window, so their coordinates are frame points.
void PushMouseButton(Vec2 pos, bool down) {
    EnsureSdlEvents();
    const Vec2 frame = Screen::ScreenToFramePoint(pos);
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    // Mouse events hold whole pixels, so the position is rounded to the nearest: 10.4 gives 10 and
    // 10.5 gives 11.
    e.button.x = int(std::floor(frame.x + 0.5f));
    e.button.y = int(std::floor(frame.y + 0.5f));
    SDL_PushEvent(&e);
}

void PushFinger(uint32_t type, Vec2 pos, int id) {
    EnsureSdlEvents();
    const Vec2 frame = Screen::ScreenToFramePoint(pos);
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = kInjectedTouchDevice;
    e.tfinger.fingerId = id;
    // HandleEvent multiplies by the frame size again, so the two must match: x = 135 in a frame
    // 540 wide is sent as 0.25 and comes back as 135.
    e.tfinger.x = Screen::frameWidth() > 0 ? frame.x / float(Screen::frameWidth()) : 0.f;
    e.tfinger.y = Screen::frameHeight() > 0 ? frame.y / float(Screen::frameHeight()) : 0.f;
    e.tfinger.pressure = type == SDL_FINGERUP ? 0.f : 1.f;
    SDL_PushEvent(&e);
}
}  // namespace

// Only queues events; nothing changes until the next Poll. For fingers, `id` serves as the SDL id
// that links down, move and up. The game sees an allocated number instead, so injecting id 7 as
// the only contact shows up as finger 0.
void Input::InjectPointerDown(Vec2 pos, int id) {
    if (id == kMousePointerId) {
        // The move goes first, as with a real mouse, so that a Move step reaches the new place
        // before the button changes.
        InjectPointerMove(pos, id);
        PushMouseButton(pos, true);
    } else {
        PushFinger(SDL_FINGERDOWN, pos, id);
    }
}

void Input::InjectPointerUp(Vec2 pos, int id) {
    if (id == kMousePointerId) {
        InjectPointerMove(pos, id);
        PushMouseButton(pos, false);
    } else {
        PushFinger(SDL_FINGERUP, pos, id);
    }
}

void Input::InjectPointerMove(Vec2 pos, int id) {
    if (id != kMousePointerId) {
        PushFinger(SDL_FINGERMOTION, pos, id);
        return;
    }
    EnsureSdlEvents();
    const Vec2 frame = Screen::ScreenToFramePoint(pos);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = int(std::floor(frame.x + 0.5f));
    e.motion.y = int(std::floor(frame.y + 0.5f));
    SDL_PushEvent(&e);
}

// Takes the same path as a real resize, so the new size applies at the next Poll, in order with
// the other queued events.
void Input::InjectWindowResize(int width, int height) {
    EnsureSdlEvents();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = width;
    e.window.data2 = height;
    SDL_PushEvent(&e);
}

void Input::InjectKey(SDL_Keycode key, bool down) {
    EnsureSdlEvents();
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    // Filled in to resemble a real key event; HandleEvent reads only the keycode.
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&e);
}

void Input::InjectMouseWheel(Vec2 delta) {
    EnsureSdlEvents();
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    // The whole-number fields drop fractions, so 0.5 becomes 0. HandleEvent reads the precise
    // fields below, where it is kept.
    e.wheel.x = int(delta.x);
    e.wheel.y = int(delta.y);
    e.wheel.preciseX = delta.x;
    e.wheel.preciseY = delta.y;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&e);
}

// One input frame: close the last one, apply the waiting events in order, then ease the axes. The
// axes come after the events so that they react to keys pressed in this frame.
void Input::Poll() {
    EnsureSdlEvents();
    AdvanceFrame();
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
    auto& s = S();
    float dt = Time::unscaledDeltaTime();
    UpdateAxis(s.horizontal, RawAxis(s, true), dt);
    UpdateAxis(s.vertical, RawAxis(s, false), dt);
    // Comes last, so listeners see the frame's finished state.
    afterPoll.Invoke();
}

void Input::Install() {
    EnsureSdlEvents();
    // Re-adding replaces the system, so calling this after an engine reset
    // (which drops every system) simply puts it back.
    Engine::Get().AddSystem(Phase::Input, "input", [] { Input::Poll(); });
}

// Returns to the starting state, without telling the engine of a resume, since `paused` is cleared
// directly and not through SetPaused.
void Input::Reset() {
    auto& s = S();
    s.held.fill(false);
    s.down.fill(false);
    s.up.fill(false);
    s.upPending.fill(false);
    s.mouse = s.scroll = {0, 0};
    s.mouseSeen = false;
    s.simulateTouches = true;
    s.fingers.clear();
    s.keysHeld.clear();
    s.keysDown.clear();
    s.keysUp.clear();
    s.keysUpPending.clear();
    s.horizontal = s.vertical = {};
    s.steps.clear();
    s.reported.clear();
    s.paused = false;
    // Drops events still in the queue; otherwise input injected before the reset would arrive at
    // the next Poll.
    if (SDL_WasInit(SDL_INIT_EVENTS)) SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

}  // namespace engine
