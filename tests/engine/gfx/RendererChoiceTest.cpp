// Which renderer a window gets: GL wherever a GPU can draw it, SDL's software
// renderer on an X server that would leave GL to the CPU, and whatever
// SDL_RENDER_DRIVER names when a player or a test names one.
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/gfx/RendererChoice.h"

namespace {

using engine::PreferSoftwareRenderer;
using engine::RendererFacts;

// Each row of facts goes through PreferSoftwareRenderer and must give the listed verdict. The rows
// lean on one base list of extensions, so what differs between them is the single fact that tips
// the choice.
TEST(RendererChoice, SoftwareOnlyWhereGlWouldDrawOnTheCpu) {
    // GLX is in this list, yet the first row expects software: GLX alone does not show that a GPU
    // draws.
    const std::vector<std::string> xvfb = {"Generic Events", "BIG-REQUESTS", "SYNC",  "XKEYBOARD",
                                           "MIT-SHM",        "GLX",          "RANDR", "RENDER"};
    // The additions come in by value and the base list is appended after them, so with({"DRI2"})
    // yields nine names and leaves xvfb unchanged for later rows.
    auto with = [&](std::vector<std::string> more) {
        more.insert(more.end(), xvfb.begin(), xvfb.end());
        return more;
    };
    const struct {
        const char* name;
        RendererFacts facts;
        bool software;
    } cases[] = {
        {"Xvfb: GLX but no direct rendering", {"x11", false, false, true, xvfb}, true},
        {"Xorg with a Mesa driver (DRI3)", {"x11", false, false, true, with({"DRI3", "DRI2", "Present"})}, false},
        {"an older Mesa driver (DRI2 only)", {"x11", false, false, true, with({"DRI2"})}, false},
        {"NVIDIA's own driver", {"x11", false, false, true, with({"NV-GLX", "NV-CONTROL"})}, false},
        {"the server's extensions unknown", {"x11", false, false, false, {}}, false},
        {"LIBGL_ALWAYS_SOFTWARE on a GPU's server", {"x11", false, true, true, with({"DRI3"})}, true},
        {"SDL_RENDER_DRIVER named on Xvfb", {"x11", true, false, true, xvfb}, false},
        {"Wayland", {"wayland", false, false, false, {}}, false},
        {"no window system (dummy)", {"dummy", false, false, false, {}}, false},
    };
    for (const auto& c : cases) {
        // Declared inside the loop so that one row's reason cannot satisfy the check for the next.
        std::string why;
        EXPECT_EQ(PreferSoftwareRenderer(c.facts, &why), c.software) << c.name;
        // A reason is required for both verdicts, not only when software is chosen.
        EXPECT_FALSE(why.empty()) << c.name;
    }
}

TEST(RendererChoice, FactsComeFromTheRunningDisplayAndTheHint) {
    // SDL has no current video driver until this succeeds, and building a std::string from the
    // null name it would return is undefined, so a failure must end the test here.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    RendererFacts facts = engine::GatherRendererFacts(nullptr);
    EXPECT_EQ(facts.videoDriver, std::string(SDL_GetCurrentVideoDriver()));
    EXPECT_FALSE(facts.rendererAsked);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    facts = engine::GatherRendererFacts(nullptr);
    EXPECT_TRUE(facts.rendererAsked);
    // The hint names the software renderer and the answer is still false: once a renderer has been
    // asked for, this function leaves the choice to the hint. A null reason pointer is accepted.
    EXPECT_FALSE(PreferSoftwareRenderer(facts, nullptr));
    // Hints last for the whole process, so one left set would reach later tests.
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
