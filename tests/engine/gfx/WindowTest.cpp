// The game's window under SDL's dummy video driver: it reopens at the size,
// position and fullscreen state stored in the preferences (unless a size was
// asked for), refuses stored values no display can show, remembers its
// windowed size across a fullscreen spell, and carries the game's icon.
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Prefs.h"
#include "engine/gfx/Graphics.h"

namespace {

using engine::Graphics;
using engine::PlayerPrefs;

// Opens real windows through Graphics::Init after seeding PlayerPrefs, then reads the result back
// from SDL or from the preferences. Stored values must be in place before Open, because that is
// when they are applied, and Shutdown must come before the next Open. Warnings logged along the
// way are collected, so a test can also check that nothing was complained about.
class Window : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::StartFreshWorld();
        engine::Paths::SetContentPath(TOLLWAY_CONTENT_DIR);
        // The sink captures this, so it has to be removed before the fixture is destroyed. The
        // message is a view, hence the copy into a string that outlives the call.
        m_sink = engine::log::AddSink([this](engine::log::Level level, std::string_view msg) {
            if (level >= engine::log::Level::Warning) warnings.emplace_back(msg);
        });
    }
    // Graphics closes first, which also covers tests that leave their window open, and the sink
    // still hears anything logged while it does.
    void TearDown() override {
        Graphics::Shutdown();
        engine::log::RemoveSink(m_sink);
        engine::Engine::StartFreshWorld();
    }
    // 540x960 is the size asked for, and the one expected whenever a stored size is ignored or
    // refused.
    static bool Open(bool restore) {
        engine::GraphicsOptions o;
        o.headless = false;
        o.width = 540;
        o.height = 960;
        o.restoreGeometry = restore;
        return Graphics::Init(o);
    }
    static SDL_Point Size() {
        SDL_Point p{};
        SDL_GetWindowSize(Graphics::Get().window(), &p.x, &p.y);
        return p;
    }
    std::vector<std::string> warnings;

private:
    engine::log::SinkId m_sink{};
};

// A refused size is dropped as a pair: 100000x700 opens at 540x960, not at 540x700. A size that is
// merely too big for the display is cut per axis: 420x16000 keeps its width of 420 and takes the
// display's height.
TEST_F(Window, ReopensAtTheRememberedSizeUnlessASizeWasAskedFor) {
    const struct {
        const char* name;
        int w, h;
        bool restore;
        int wantW, wantH;
    } cases[] = {
        {"remembered", 420, 700, true, 420, 700},
        {"asked for on the command line", 420, 700, false, 540, 960},
        {"too small to be a window", 3, 2, true, 540, 960},
        {"larger than any window", 100000, 700, true, 540, 960},
        // -1: the display's size (the dummy driver's single display).
        {"larger than the display", 16384, 16384, true, -1, -1},
        {"taller than the display", 420, 16000, true, 420, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous row stored or its shutdown saved, so only this row's size is
        // there to be restored.
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetInt(Graphics::kPrefWidth, c.w);
        PlayerPrefs::SetInt(Graphics::kPrefHeight, c.h);
        ASSERT_TRUE(Open(c.restore));
        ASSERT_NE(Graphics::Get().window(), nullptr);
        SDL_Rect display{};
        // Display queries need SDL's video running, so this has to follow Open.
        ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &display), 0) << SDL_GetError();
        EXPECT_EQ(Size().x, c.wantW < 0 ? display.w : c.wantW);
        EXPECT_EQ(Size().y, c.wantH < 0 ? display.h : c.wantH);
        Graphics::Shutdown();
    }
}

TEST_F(Window, APositionOffEveryDisplayIsNotReused) {
    SDL_Rect bounds{};
    // This first window exists only to bring video up so the display's bounds can be read.
    ASSERT_TRUE(Open(false));
    ASSERT_EQ(SDL_GetDisplayBounds(0, &bounds), 0);
    Graphics::Shutdown();
    // Wiped after the shutdown, which itself writes window preferences.
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt(Graphics::kPrefWidth, 300);
    PlayerPrefs::SetInt(Graphics::kPrefHeight, 400);
    // Only x is out of range: on a display 1024 wide starting at 0 this stores 1524, so even the
    // window's left edge would be out of sight.
    PlayerPrefs::SetInt(Graphics::kPrefX, bounds.x + bounds.w + 500);
    PlayerPrefs::SetInt(Graphics::kPrefY, 10);
    ASSERT_TRUE(Open(true));
    int x = 0, y = 0;
    SDL_GetWindowPosition(Graphics::Get().window(), &x, &y);
    EXPECT_LT(x, bounds.x + bounds.w) << "the window went where no display shows it";
}

TEST_F(Window, FullscreenIsRememberedAndTheWindowedSizeSurvivesIt) {
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt(Graphics::kPrefWidth, 400);
    PlayerPrefs::SetInt(Graphics::kPrefHeight, 600);
    ASSERT_TRUE(Open(true));
    EXPECT_FALSE(Graphics::Get().fullscreen());
    // From here the window's real size is no longer the one to remember; the shutdown below must
    // still store 400x600.
    Graphics::Get().SetFullscreen(true);
    EXPECT_TRUE(Graphics::Get().fullscreen());
    Graphics::Shutdown();  // the game ends while fullscreen
    EXPECT_EQ(PlayerPrefs::GetInt(Graphics::kPrefFullscreen), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(Graphics::kPrefWidth), 400) << "the display's size replaced the window's";
    EXPECT_EQ(PlayerPrefs::GetInt(Graphics::kPrefHeight), 600);

    // Written to the file, not only kept in memory: the next start reads it.
    PlayerPrefs::Reload();
    ASSERT_TRUE(Open(true));
    EXPECT_TRUE(Graphics::Get().fullscreen());
    // This window opened fullscreen and was never windowed in this session, so the 400x600 it
    // returns to can only come from the preferences.
    Graphics::Get().SetFullscreen(false);
    EXPECT_FALSE(Graphics::Get().fullscreen());
    EXPECT_EQ(Size().x, 400);
    EXPECT_EQ(Size().y, 600);
    Graphics::Shutdown();
    // Reading the file again shows that leaving fullscreen was saved too, not just entering it.
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt(Graphics::kPrefFullscreen), 0);
}

TEST_F(Window, CarriesTheGameIcon) {
    ASSERT_TRUE(Open(false));
    // Matches on the message text, so unrelated warnings do not fail the test.
    for (const auto& w : warnings) EXPECT_EQ(w.find("window icon"), std::string::npos) << w;
    // Headless there is no window to dress, and nothing to complain about.
    Graphics::Shutdown();
    engine::GraphicsOptions o;
    o.headless = true;
    ASSERT_TRUE(Graphics::Init(o));
    // A headless request for fullscreen is ignored: the state stays false and no warning mentions
    // it.
    Graphics::Get().SetFullscreen(true);
    EXPECT_FALSE(Graphics::Get().fullscreen());
    for (const auto& w : warnings) EXPECT_EQ(w.find("fullscreen"), std::string::npos) << w;
}

}  // namespace
