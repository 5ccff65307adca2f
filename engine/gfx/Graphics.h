// The graphics system: owns the window and the SDL renderer (accelerated with
// vsync for players, falling back to software; software from the start on an
// X server that would leave GL to the CPU, see RendererChoice.h; a software
// renderer on an offscreen surface when headless), keeps Screen up to date,
// and draws each frame in the engine's Render phase: camera background, world
// drawables in sorted order, then screen overlays. Can write the last frame to
// a PNG.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/gfx/render/Renderer.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class TextTexture;

struct GraphicsOptions {
    bool headless = false;
    int width = 540;  // window size, or the offscreen surface when headless
    int height = 960;
    std::string title = "Tollway";
    // Windowed: reopen at the size, position and fullscreen state stored in
    // the preferences (an explicit size on the command line turns it off).
    bool restoreGeometry = false;
    std::optional<std::string> screenshot;  // PNG written at Shutdown
};

class Graphics {
public:
    // Creates the window/surface and renderer and hooks RenderFrame into the
    // engine's Render phase. Calling it again re-creates everything with the
    // new options. Returns false (logged) if SDL video cannot start.
    static bool Init(const GraphicsOptions& options);
    // Writes the pending screenshot (if asked for) and releases everything.
    static void Shutdown();
    static bool initialized();
    static Graphics& Get();  // only valid after Init

    // Adds "--size WxH" (and "--screenshot FILE" unless the runner has it) to
    // the application's options and installs the window hooks. Runs by itself
    // when the library is linked; idempotent.
    static void RegisterApplicationHooks();

    Renderer& renderer() { return *m_renderer; }
    const GraphicsOptions& options() const { return m_options; }
    bool headless() const { return m_options.headless; }
    SDL_Window* window() const { return m_window; }

    // Draws one frame and presents it (the Render phase calls this).
    void RenderFrame();
    // Writes the last presented frame (headless: the surface) to a PNG.
    bool SaveScreenshot(const std::string& path);
    // The window changed size (the input system forwards SDL resize events):
    // the screen follows the renderer's output. Headless, the offscreen
    // frame itself becomes width x height pixels, as a window's would.
    void OnWindowResized(int width, int height);
    // The window moved (forwarded like the resize): kept for the next start.
    void OnWindowMoved();

    uint64_t framesRendered() const { return m_frames; }

    // Desktop fullscreen (the display's own resolution) or back to the
    // window; F11 toggles it in a running game. Remembered in the
    // preferences with the window's size and position. No-op headless.
    void SetFullscreen(bool on);
    bool fullscreen() const;
    static constexpr const char* kPrefWidth = "window.width";
    static constexpr const char* kPrefHeight = "window.height";
    static constexpr const char* kPrefX = "window.x";
    static constexpr const char* kPrefY = "window.y";
    static constexpr const char* kPrefFullscreen = "window.fullscreen";

    // The debug panel over the frame: frames per second and each phase's
    // time over the last second. F3 toggles it in a running game.
    void SetStatsOverlay(bool visible) { m_showStats = visible; }
    bool statsOverlay() const { return m_showStats; }

private:
    Graphics() = default;
    bool Create(const GraphicsOptions& options);
    void Destroy();
    void SetWindowIcon();
    void TrackWindowGeometry();
    void RememberWindowGeometry();
    bool ResizeHeadlessFrame(int width, int height);
    // The scene in the game area, then the bands beside it when framed.
    void DrawFrame();
    void DrawFrameBands(Color ground);

    GraphicsOptions m_options;
    SDL_Window* m_window = nullptr;
    SDL_Surface* m_surface = nullptr;  // headless target
    SDL_Renderer* m_sdlRenderer = nullptr;
    std::unique_ptr<Renderer> m_renderer;
    Image m_lastFrame;  // windowed runs with a screenshot pending
    uint64_t m_frames = 0;
    bool m_sdlVideoStarted = false;
    bool m_showStats = false;
    // The last size and position of the window while neither fullscreen,
    // maximised nor minimised: what the next start reopens.
    struct {
        int x = 0, y = 0, w = 0, h = 0;
        bool known = false;
    } m_windowed;
    std::unique_ptr<TextTexture> m_statsText;
    uint64_t m_statsSerial = ~uint64_t(0);
    void DrawStatsOverlay();
};

}  // namespace engine
