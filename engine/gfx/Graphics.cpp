// Window/renderer ownership and the per-frame draw.
#include "engine/gfx/Graphics.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/FrameStats.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "engine/gfx/Drawable.h"
#include "engine/gfx/RendererChoice.h"
#include "engine/gfx/Screen.h"
#include "engine/gfx/input/Input.h"
#include "engine/gfx/render/Camera.h"
#include "engine/gfx/render/Font.h"

namespace engine {

namespace {

Graphics* g_instance = nullptr;

// Values of --size / --screenshot when the runner does not fill them itself.
std::optional<std::pair<int, int>> g_sizeOverride;
std::optional<std::string> g_screenshotOverride;

bool ParseSize(std::string_view v, int& w, int& h) {
    const size_t x = v.find_first_of("xX");
    if (x == std::string_view::npos) return false;
    const auto a = v.substr(0, x), b = v.substr(x + 1);
    int pw = 0, ph = 0;
    // Each side whole: "540x960x3" is no size.
    const auto ra = std::from_chars(a.data(), a.data() + a.size(), pw);
    const auto rb = std::from_chars(b.data(), b.data() + b.size(), ph);
    if (ra.ec != std::errc() || ra.ptr != a.data() + a.size() || rb.ec != std::errc() || rb.ptr != b.data() + b.size())
        return false;
    if (pw < 16 || ph < 16 || pw > 8192 || ph > 8192) return false;
    w = pw;
    h = ph;
    return true;
}

}  // namespace

bool Graphics::initialized() { return g_instance != nullptr && g_instance->m_renderer != nullptr; }

Graphics& Graphics::Get() {
    if (!g_instance) {
        log::Error("Graphics used before Graphics::Init");
        std::abort();
    }
    return *g_instance;
}

bool Graphics::Init(const GraphicsOptions& options) {
    if (!g_instance) g_instance = new Graphics();
    Graphics& g = *g_instance;
    const bool same = g.m_renderer && g.m_options.headless == options.headless && g.m_options.width == options.width &&
                      g.m_options.height == options.height;
    if (same) {
        g.m_options.screenshot = options.screenshot;
    } else {
        g.Destroy();
        if (!g.Create(options)) {
            delete g_instance;
            g_instance = nullptr;
            return false;
        }
    }
    // Re-added every time: a test reset of the engine drops its systems.
    Engine::Get().AddSystem(Phase::Render, "graphics", [] {
        if (initialized()) Get().RenderFrame();
    });
    Engine::Get().AddSystem(Phase::Update, "graphics.statsKey", [] {
        if (initialized() && Input::GetKeyDown(SDLK_F3)) Get().SetStatsOverlay(!Get().statsOverlay());
        if (initialized() && Input::GetKeyDown(SDLK_F11)) Get().SetFullscreen(!Get().fullscreen());
    });
    return true;
}

void Graphics::Shutdown() {
    if (!g_instance) return;
    if (g_instance->m_renderer && g_instance->m_options.screenshot) {
        const std::string path = *g_instance->m_options.screenshot;
        if (g_instance->SaveScreenshot(path)) log::Info("Screenshot written to " + path);
    }
    Engine::Get().RemoveSystem("graphics");
    Engine::Get().RemoveSystem("graphics.statsKey");
    g_instance->Destroy();
    delete g_instance;
    g_instance = nullptr;
    // Fonts reopen on demand; closing them here leaves nothing behind at exit.
    FontLibrary::CloseAll();
}

bool Graphics::Create(const GraphicsOptions& options) {
    m_options = options;
    if (options.headless) {
        // The input system still polls events, which needs a video driver.
        if (!std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    }
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            log::Error(std::string("Could not start SDL video: ") + SDL_GetError());
            return false;
        }
        m_sdlVideoStarted = true;
    }
    const int imgFlags = IMG_INIT_PNG;
    if ((IMG_Init(imgFlags) & imgFlags) != imgFlags) log::Warning(std::string("PNG support: ") + IMG_GetError());

    if (options.headless) {
        m_surface = SDL_CreateRGBSurfaceWithFormat(0, options.width, options.height, 32, SDL_PIXELFORMAT_RGBA32);
        if (!m_surface) {
            log::Error(std::string("Could not create the offscreen frame: ") + SDL_GetError());
            return false;
        }
        m_sdlRenderer = SDL_CreateSoftwareRenderer(m_surface);
    } else {
        int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, w = options.width, h = options.height;
        bool full = false;
        if (options.restoreGeometry) {
            const int pw = PlayerPrefs::GetInt(kPrefWidth), ph = PlayerPrefs::GetInt(kPrefHeight);
            if (pw >= 16 && ph >= 16 && pw <= 16384 && ph <= 16384) {
                w = pw;
                h = ph;
                // Never larger than the largest display: a size saved on a
                // bigger screen (or edited by hand) would take gigabytes of
                // window buffers and hang off every edge.
                int maxW = 0, maxH = 0;
                for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
                    SDL_Rect bounds;
                    if (SDL_GetDisplayUsableBounds(d, &bounds) != 0 && SDL_GetDisplayBounds(d, &bounds) != 0) continue;
                    maxW = std::max(maxW, bounds.w);
                    maxH = std::max(maxH, bounds.h);
                }
                if (maxW >= 16 && maxH >= 16 && (w > maxW || h > maxH)) {
                    log::Info("restored window " + std::to_string(w) + "x" + std::to_string(h) +
                              " is larger than the display; using " + std::to_string(std::min(w, maxW)) + "x" +
                              std::to_string(std::min(h, maxH)));
                    w = std::min(w, maxW);
                    h = std::min(h, maxH);
                }
            }
            // Reopened where it was only while that spot is still on a
            // display: a monitor unplugged since must not hide the window.
            if (PlayerPrefs::HasKey(kPrefX) && PlayerPrefs::HasKey(kPrefY)) {
                const SDL_Rect want{PlayerPrefs::GetInt(kPrefX), PlayerPrefs::GetInt(kPrefY), w, h};
                for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
                    SDL_Rect bounds, overlap;
                    if (SDL_GetDisplayBounds(d, &bounds) == 0 && SDL_IntersectRect(&want, &bounds, &overlap) &&
                        overlap.w >= 64 && overlap.h >= 64) {
                        x = want.x;
                        y = want.y;
                        break;
                    }
                }
            }
            full = PlayerPrefs::GetInt(kPrefFullscreen) != 0;
        }
        m_window = SDL_CreateWindow(options.title.c_str(), x, y, w, h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!m_window) {
            log::Error(std::string("Could not open the window: ") + SDL_GetError());
            return false;
        }
        SetWindowIcon();
        TrackWindowGeometry();
        if (full) SetFullscreen(true);
        std::string why;
        if (PreferSoftwareRenderer(GatherRendererFacts(m_window), &why)) {
            // Straight into the window's image: SDL would otherwise back the
            // software renderer's window surface with a GL texture, loading
            // the very libraries this choice avoids.
            if (!SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION)) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            m_sdlRenderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
            if (m_sdlRenderer) log::Info("software renderer: " + why);
        }
        if (!m_sdlRenderer)
            m_sdlRenderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!m_sdlRenderer) {
            log::Warning(std::string("No accelerated renderer (") + SDL_GetError() + "); using software");
            m_sdlRenderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
        }
    }
    if (!m_sdlRenderer) {
        log::Error(std::string("Could not create a renderer: ") + SDL_GetError());
        Destroy();
        return false;
    }
    m_renderer = std::make_unique<Renderer>(m_sdlRenderer);
    if (m_surface) m_renderer->SetFrameSurface(m_surface);
    float dpi = 96.f;
    if (m_window) {
        float ddpi = 0, hdpi = 0, vdpi = 0;
        if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(m_window), &ddpi, &hdpi, &vdpi) == 0 && ddpi > 0) dpi = ddpi;
    }
    Screen::SetDpi(dpi);
    Screen::SetResolution(m_renderer->outputWidth(), m_renderer->outputHeight());
    m_frames = 0;
    return true;
}

bool Graphics::ResizeHeadlessFrame(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    if (m_surface && m_surface->w == width && m_surface->h == height) return true;
    // A software renderer is bound to its surface: both are made anew, as a
    // window's back buffer is on a resize. Textures reload on their next draw.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!sdl) {
        log::Error(std::string("Could not resize the offscreen frame: ") + SDL_GetError());
        if (surface) SDL_FreeSurface(surface);
        return false;
    }
    m_renderer.reset();
    Texture::InvalidateAll();
    SDL_DestroyRenderer(m_sdlRenderer);
    SDL_FreeSurface(m_surface);
    m_surface = surface;
    m_sdlRenderer = sdl;
    m_renderer = std::make_unique<Renderer>(m_sdlRenderer);
    m_renderer->SetFrameSurface(m_surface);
    m_options.width = width;
    m_options.height = height;
    return true;
}

void Graphics::Destroy() {
    if (m_window) RememberWindowGeometry();
    m_renderer.reset();
    if (m_sdlRenderer) {
        Texture::InvalidateAll();
        SDL_DestroyRenderer(m_sdlRenderer);
        m_sdlRenderer = nullptr;
    }
    if (m_surface) {
        SDL_FreeSurface(m_surface);
        m_surface = nullptr;
    }
    if (m_window) {
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }
    if (m_sdlVideoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        m_sdlVideoStarted = false;
    }
}

void Graphics::SetWindowIcon() {
    // The same drawing as the desktop's icon, drawn at the size window
    // managers show best.
    const std::string path = Paths::Join(Paths::contentPath(), "art/icon/tollway.svg");
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    SDL_Surface* icon = rw ? IMG_LoadSizedSVG_RW(rw, 64, 64) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!icon) {
        log::Warning("no window icon (" + path + "): " + SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(m_window, icon);
    SDL_FreeSurface(icon);
}

void Graphics::SetFullscreen(bool on) {
    if (!m_window || on == fullscreen()) return;
    if (on) TrackWindowGeometry();
    if (SDL_SetWindowFullscreen(m_window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log::Warning(std::string("fullscreen: ") + SDL_GetError());
        return;
    }
    // Back at the size it had before, whether or not the driver keeps it.
    if (!on && m_windowed.known) SDL_SetWindowSize(m_window, m_windowed.w, m_windowed.h);
    log::Info(on ? "window: fullscreen" : "window: windowed");
    PlayerPrefs::SetInt(kPrefFullscreen, on ? 1 : 0);
    if (m_renderer) Screen::SetResolution(m_renderer->outputWidth(), m_renderer->outputHeight());
}

bool Graphics::fullscreen() const {
    return m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Graphics::TrackWindowGeometry() {
    if (!m_window) return;
    const uint32_t flags = SDL_GetWindowFlags(m_window);
    if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))
        return;
    SDL_GetWindowPosition(m_window, &m_windowed.x, &m_windowed.y);
    SDL_GetWindowSize(m_window, &m_windowed.w, &m_windowed.h);
    // A position asked for at creation places the frame (title bar and
    // borders), while this one is the inside's: without the frame the
    // window would creep down by a title bar at every start.
    int top = 0, left = 0;
    if (SDL_GetWindowBordersSize(m_window, &top, &left, nullptr, nullptr) == 0) {
        m_windowed.x -= left;
        m_windowed.y -= top;
    }
    m_windowed.known = m_windowed.w > 0 && m_windowed.h > 0;
}

void Graphics::RememberWindowGeometry() {
    TrackWindowGeometry();
    if (!m_windowed.known) return;
    PlayerPrefs::SetInt(kPrefWidth, m_windowed.w);
    PlayerPrefs::SetInt(kPrefHeight, m_windowed.h);
    PlayerPrefs::SetInt(kPrefX, m_windowed.x);
    PlayerPrefs::SetInt(kPrefY, m_windowed.y);
    PlayerPrefs::SetInt(kPrefFullscreen, fullscreen() ? 1 : 0);
    // The runner saved the preferences before closing the window.
    if (!PlayerPrefs::Save()) log::Warning("window size and position were not saved");
}

void Graphics::OnWindowMoved() { TrackWindowGeometry(); }

void Graphics::OnWindowResized(int width, int height) {
    TrackWindowGeometry();
    if (m_surface && !ResizeHeadlessFrame(width, height)) return;
    // The output size is what matters (it differs from the window size on
    // high-density displays).
    if (m_renderer) Screen::SetResolution(m_renderer->outputWidth(), m_renderer->outputHeight());
}

namespace {

// Returns the colour the frame was cleared with.
Color DrawScene(Renderer& r) {
    std::vector<Camera*> cameras;
    for (Camera* c : Camera::allCameras())
        if (c->isActiveAndEnabled()) cameras.push_back(c);
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });

    const Color background = cameras.empty() ? Color{0, 0, 0, 1} : cameras.front()->backgroundColor;
    r.Clear(background);
    if (!cameras.empty()) {
        const auto drawables = SortedWorldDrawables();
        for (Camera* cam : cameras) {
            if (cam != cameras.front() && cam->clearBackground) r.Clear(cam->backgroundColor);
            for (WorldDrawable* d : drawables) d->Draw(r, *cam);
        }
    }
    for (ScreenOverlay* o : SortedScreenOverlays()) o->Draw(r);
    return background;
}

}  // namespace

void Graphics::DrawFrame() {
    Renderer& r = *m_renderer;
    if (Screen::framed() && Screen::frameWidth() == r.outputWidth() && Screen::frameHeight() == r.outputHeight()) {
        r.SetViewport(Screen::gameArea());
        const Color ground = DrawScene(r);
        r.ResetViewport();
        DrawFrameBands(ground);
    } else {
        r.ResetViewport();
        DrawScene(r);
    }
}

void Graphics::DrawFrameBands(Color ground) {
    // The world's own colour, dimmed, so the bands sit back and the game
    // stays the only thing that reads as the game; a soft shade at the
    // game's edges sets it off without a hard line.
    Renderer& r = *m_renderer;
    const Rect area = Screen::gameArea();
    const float fw = float(r.outputWidth()), fh = float(r.outputHeight());
    const Color band{ground.r * 0.55f, ground.g * 0.55f, ground.b * 0.55f, 1.f};
    const Rect left{0, 0, area.x, fh};
    const Rect right{area.x + area.w, 0, fw - area.x - area.w, fh};
    const Rect top{area.x, 0, area.w, area.y};
    const Rect bottom{area.x, area.y + area.h, area.w, fh - area.y - area.h};
    for (const Rect& b : {left, right, top, bottom}) r.FillRect(b, band);
    const int shade = std::max(4, int(std::lround(fh / 90.f)));
    for (int i = 0; i < shade; ++i) {
        const float k = 1.f - float(i) / float(shade);
        const Color c{0, 0, 0, 0.28f * k * k};
        const float x = float(i);
        if (left.w > x) r.FillRect(Rect{area.x - x - 1, area.y, 1, area.h}, c);
        if (right.w > x) r.FillRect(Rect{area.x + area.w + x, area.y, 1, area.h}, c);
    }
}

void Graphics::RenderFrame() {
    if (!m_renderer) return;
    // Catch size changes even if no resize event was forwarded.
    const int w = m_renderer->outputWidth(), h = m_renderer->outputHeight();
    if (w != Screen::frameWidth() || h != Screen::frameHeight()) Screen::SetResolution(w, h);
    m_renderer->BeginFrame();
    DrawFrame();
    if (m_showStats) DrawStatsOverlay();
    m_renderer->FinishFrame();
    // A window's back buffer is undefined after present and the scene is torn
    // down before the screenshot is written, so keep the frame while asked to.
    if (m_window && m_options.screenshot) m_lastFrame = m_renderer->ReadPixels();
    SDL_RenderPresent(m_sdlRenderer);
    ++m_frames;
}

void Graphics::DrawStatsOverlay() {
    Renderer& r = *m_renderer;
    const FrameStats& stats = FrameStats::Get();
    const float px = std::max(12.f, std::round(float(r.height()) / 60.f));
    if (!m_statsText) m_statsText = std::make_unique<TextTexture>();
    if (stats.recentSerial() != m_statsSerial) {
        // New text once a second: re-rasterising every frame would show up
        // in the very figures it displays.
        m_statsSerial = stats.recentSerial();
        const FrameStats::Summary s = stats.Recent();
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.1f fps  frame %.2f ms", s.fps, s.frameMs);
        std::string text = buf;
        for (const auto& [name, ms] : s.phaseMs) {
            std::snprintf(buf, sizeof buf, "\n%s %.2f ms", name.c_str(), ms);
            text += buf;
        }
        m_statsText->SetText(text);
        TextStyle style;
        style.size = px;
        m_statsText->SetStyle(style);
    }
    const Vec2 size = m_statsText->size(r);
    if (size.x <= 0 || size.y <= 0) return;
    const float pad = std::round(px * 0.5f);
    r.FillRect(Rect{0, 0, size.x + 2 * pad, size.y + 2 * pad}, Color{0, 0, 0, 0.6f});
    m_statsText->Draw(r, Rect{pad, pad, size.x, size.y});
}

bool Graphics::SaveScreenshot(const std::string& path) {
    if (!m_renderer) return false;
    if (m_window && m_lastFrame.width > 0) return m_lastFrame.SavePNG(path);
    // Nothing presented yet: draw the current state.
    if (m_frames == 0) DrawFrame();
    return m_renderer->SaveScreenshot(path);
}

void Graphics::RegisterApplicationHooks() {
    static bool done = false;
    if (done) return;
    done = true;
    const std::string help = Options::HelpText();
    if (help.find("--size") == std::string::npos) {
        Options::Register("--size", "WxH", "window size, or the frame size when headless (default 540x960)",
                          [](std::string_view v) {
                              int w = 0, h = 0;
                              if (!ParseSize(v, w, h)) return false;
                              g_sizeOverride = std::make_pair(w, h);
                              return true;
                          });
    }
    if (help.find("--screenshot") == std::string::npos) {
        Options::Register("--screenshot", "FILE", "write the last frame to a PNG file when the run ends",
                          [](std::string_view v) {
                              if (v.empty()) return false;
                              g_screenshotOverride = std::string(v);
                              return true;
                          });
    }
    Application::createWindowHook = [](const AppOptions& app, std::string* error) {
        GraphicsOptions o;
        o.headless = app.headless;
        o.width = app.width;
        o.height = app.height;
        o.screenshot = app.screenshot;
        // A size asked for on the command line wins over the remembered one.
        const AppOptions defaults;
        o.restoreGeometry = !g_sizeOverride && app.width == defaults.width && app.height == defaults.height;
        if (g_sizeOverride) std::tie(o.width, o.height) = *g_sizeOverride;
        if (g_screenshotOverride) o.screenshot = g_screenshotOverride;
        if (!Init(o)) {
            if (error) *error = "could not create the window or renderer (see the log)";
            return false;
        }
        return true;
    };
    Application::destroyWindowHook = [] { Shutdown(); };
    // Leaving the game on desktop sends the window to the task bar, as the
    // home button does on a phone; headless there is nothing to minimise.
    Application::minimizeHook = [] {
        if (!initialized()) return;
        if (SDL_Window* w = Get().window()) SDL_MinimizeWindow(w);
    };
}

namespace {
// Linking the graphics library is enough for the runner to open its window
// through it.
const bool g_hooksInstalled = (Graphics::RegisterApplicationHooks(), true);
}  // namespace

}  // namespace engine
