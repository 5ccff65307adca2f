/*
 * Decides whether a window should draw with SDL's software renderer. GatherRendererFacts collects
 * what the environment, SDL and, on Linux under X11, the server's extension list say.
 * PreferSoftwareRenderer then turns those facts into a yes or no without touching the display
 * itself. Its tests run in order and the first match decides, so a fact that could not be read
 * leads to GL.
 */
#include "engine/gfx/RendererChoice.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <SDL.h>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <SDL_syswm.h>
#include <dlfcn.h>
#endif

namespace engine {

namespace {

// Unset, empty, "0" and "false" count as off. The comparison is case-sensitive, so "False" or "no"
// counts as on.
bool EnvOn(const char* name) {
    const char* v = std::getenv(name);
    return v && *v && std::strcmp(v, "0") != 0 && std::strcmp(v, "false") != 0;
}

}  // namespace

bool PreferSoftwareRenderer(const RendererFacts& facts, std::string* why) {
    // Gives no value itself; the comma after each call makes the bool the function's result.
    auto say = [&](const char* text) {
        if (why) *why = text;
    };
    // An explicit choice comes first, so not even LIBGL_ALWAYS_SOFTWARE can override it.
    if (facts.rendererAsked) return say("SDL_RENDER_DRIVER chooses"), false;
    if (facts.videoDriver != "x11") return say("not an X11 display"), false;
    if (facts.softwareGlForced) return say("LIBGL_ALWAYS_SOFTWARE is set: GL would draw on the CPU"), true;
    // Unknown means the old choice: GL first.
    if (!facts.extensionsKnown) return say("the X server's extensions are unknown"), false;
    auto has = [&](const char* name) {
        return std::find(facts.extensions.begin(), facts.extensions.end(), name) != facts.extensions.end();
    };
    // DRI2/DRI3 hand a GPU's buffers to the client (Mesa's drivers); NV-GLX
    // is NVIDIA's own driver, which uses neither.
    if (has("DRI3") || has("DRI2") || has("NV-GLX")) return say("the X server renders directly"), false;
    return say("the X server offers no direct rendering: GL would draw on the CPU"), true;
}

RendererFacts GatherRendererFacts(SDL_Window* window) {
    RendererFacts facts;
    const char* driver = SDL_GetCurrentVideoDriver();
    facts.videoDriver = driver ? driver : "";
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    facts.rendererAsked = asked && *asked;
    facts.softwareGlForced = EnvOn("LIBGL_ALWAYS_SOFTWARE");
#if defined(__linux__) && !defined(__EMSCRIPTEN__) && defined(SDL_VIDEO_DRIVER_X11)
    if (facts.videoDriver != "x11" || !window) return facts;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display) return facts;
    // SDL has loaded Xlib itself; the game does not link it.
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    // RTLD_NOLOAD only finds a library already in the process. Without one, extensionsKnown stays
    // false and GL is kept.
    if (!xlib) return facts;
    using ListFn = char** (*)(Display*, int*);
    using FreeFn = int (*)(char**);
    auto list = reinterpret_cast<ListFn>(dlsym(xlib, "XListExtensions"));
    auto release = reinterpret_cast<FreeFn>(dlsym(xlib, "XFreeExtensionList"));
    if (list && release) {
        int count = 0;
        if (char** names = list(info.info.x11.display, &count)) {
            // Copies each name, because the list is freed right after the loop.
            for (int i = 0; i < count; ++i) facts.extensions.emplace_back(names[i]);
            release(names);
            facts.extensionsKnown = true;
        }
    }
    dlclose(xlib);
#else
    (void)window;
#endif
    return facts;
}

}  // namespace engine
