// Frame size, the game area inside it, and the screen's density.
#include "engine/gfx/Screen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {
int g_frameW = 540;
int g_frameH = 960;
int g_designW = 0;
int g_designH = 0;
Rect g_area{0, 0, 540, 960};
float g_dpi = 96.f;

Rect ComputeArea() {
    Rect area{0, 0, float(g_frameW), float(g_frameH)};
    if (g_designW <= 0 || g_designH <= 0) return area;
    // Only a frame wider than the design is framed: a taller or narrower one
    // keeps the whole frame and the canvases' own fit.
    if (int64_t(g_frameW) * g_designH <= int64_t(g_frameH) * g_designW) return area;
    const int w = std::max(1, int(std::lround(double(g_frameH) * g_designW / g_designH)));
    if (w >= g_frameW) return area;
    area.x = float((g_frameW - w) / 2);  // whole pixels: no resampled seam at the edges
    area.w = float(w);
    return area;
}

void Update() {
    const Rect area = ComputeArea();
    if (area == g_area) return;
    g_area = area;
    Screen::onResolutionChanged.Invoke(int(area.w), int(area.h));
}
}  // namespace

int Screen::width() { return int(g_area.w); }
int Screen::height() { return int(g_area.h); }
float Screen::dpi() { return g_dpi; }

int Screen::frameWidth() { return g_frameW; }
int Screen::frameHeight() { return g_frameH; }
Rect Screen::gameArea() { return g_area; }

Vec2 Screen::FrameToScreenPoint(Vec2 p) { return {p.x - g_area.x, g_area.y + g_area.h - p.y}; }
Vec2 Screen::ScreenToFramePoint(Vec2 p) { return {p.x + g_area.x, g_area.y + g_area.h - p.y}; }

bool Screen::InGameArea(Vec2 p) { return g_area.Contains(p); }

bool Screen::ContainsScreenPoint(Vec2 p) { return p.x >= 0 && p.y >= 0 && p.x <= g_area.w && p.y <= g_area.h; }

void Screen::SetDesignSize(int width, int height) {
    if (width < 0 || height < 0) return;
    g_designW = width;
    g_designH = height;
    Update();
}

Vec2 Screen::designSize() { return {float(g_designW), float(g_designH)}; }

void Screen::SetResolution(int width, int height) {
    if (width <= 0 || height <= 0) return;
    if (width == g_frameW && height == g_frameH) return;
    g_frameW = width;
    g_frameH = height;
    const Rect before = g_area;
    Update();
    // The game area may keep its size while the bands change: still news
    // for whoever places things by the frame.
    if (g_area == before) onResolutionChanged.Invoke(int(g_area.w), int(g_area.h));
}

void Screen::SetDpi(float dpi) {
    if (dpi > 0) g_dpi = dpi;
}

}  // namespace engine
