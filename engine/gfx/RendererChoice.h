// Which SDL renderer a window gets. GL is only worth its start-up (libGL,
// the driver, LLVM: some 60 ms and 40 MB of libraries) when a GPU draws it.
// On an X server that offers no direct rendering (Xvfb, a display forwarded
// over the network, a server without a GPU driver) Mesa rasterises GL on the
// CPU and ships every frame to the server as an image; SDL's own software
// renderer writing into the window's shared-memory image draws the same
// frame several times faster.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct SDL_Window;

namespace engine {

struct RendererFacts {
    std::string_view videoDriver;         // SDL's current video driver ("x11", "wayland", ...)
    bool rendererAsked = false;           // SDL_RENDER_DRIVER names one: SDL chooses as told
    bool softwareGlForced = false;        // LIBGL_ALWAYS_SOFTWARE is on
    bool extensionsKnown = false;         // the X server's extension list could be read
    std::vector<std::string> extensions;  // its names
};

// True when the window should draw with SDL's software renderer; `why` says
// what decided it (for the log).
bool PreferSoftwareRenderer(const RendererFacts& facts, std::string* why);

// The facts about this window's display: the environment, and on X11 one
// request for the server's extension list over SDL's own connection.
RendererFacts GatherRendererFacts(SDL_Window* window);

}  // namespace engine
