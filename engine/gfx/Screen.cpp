// Screen size and density, set by the graphics system.
#include "engine/gfx/Screen.h"

namespace engine {

namespace {
int g_width = 540;
int g_height = 960;
float g_dpi = 96.f;
}  // namespace

int Screen::width() { return g_width; }
int Screen::height() { return g_height; }
float Screen::dpi() { return g_dpi; }

void Screen::SetResolution(int width, int height) {
    if (width <= 0 || height <= 0) return;
    if (width == g_width && height == g_height) return;
    g_width = width;
    g_height = height;
    onResolutionChanged.Invoke(width, height);
}

void Screen::SetDpi(float dpi) {
    if (dpi > 0) g_dpi = dpi;
}

}  // namespace engine
