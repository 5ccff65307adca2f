// A window minimised or left for another window pauses the game through the
// application's pause path: game time stops, sound goes quiet, the game is
// saved; coming back gives both back. The events arrive as SDL window events
// through the input layer, as the desktop sends them.
#include <SDL.h>

#include "GameRun.h"
#include "data/GameDatas.h"
#include "data/SaveFile.h"
#include "data/SaveGraph.h"
#include "data/SavedDatas.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/fx/AudioMixer.h"

namespace e2e {
namespace {

void SendWindowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

class WindowFocus : public GameRun {};

TEST_F(WindowFocus, BackgroundWindowPausesAndMutesTheGameUntilItComesBack) {
    ASSERT_TRUE(BootToMainScene());
    auto& mixer = engine::AudioMixer::Main();
    const struct {
        const char* name;
        SDL_WindowEventID away, back;
    } cases[] = {{"focus", SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
                 {"minimise", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(mixer.EffectiveGain(engine::AudioMixerGroup::Music), 0.f);
        const size_t pausesBefore = logs.size();
        SendWindowEvent(c.away);
        Step(2);
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.f);
        EXPECT_FLOAT_EQ(mixer.EffectiveGain(engine::AudioMixerGroup::Music), 0.f);
        EXPECT_FLOAT_EQ(mixer.EffectiveGain(engine::AudioMixerGroup::Sfx), 0.f);
        const double frozen = engine::Time::timeAsDouble();
        Step(30);
        EXPECT_DOUBLE_EQ(engine::Time::timeAsDouble(), frozen) << "game time ran while the window was away";
        // Losing focus after minimising is one pause, not two.
        SendWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        Step(2);
        SendWindowEvent(c.back);
        Step(2);
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
        EXPECT_GT(mixer.EffectiveGain(engine::AudioMixerGroup::Music), 0.f);
        Step(10);
        EXPECT_GT(engine::Time::timeAsDouble(), frozen);
        int pauses = 0, resumes = 0;
        for (size_t i = pausesBefore; i < logs.size(); ++i) {
            pauses += logs[i].second.find("OnApplicationPause : True") != std::string::npos;
            resumes += logs[i].second.find("OnApplicationPause : False") != std::string::npos;
        }
        EXPECT_EQ(pauses, 1);
        EXPECT_EQ(resumes, 1);
    }
}

// The window's close button ends the run the way quitting does: the quit
// request stops the frame loop, and the quit hooks write the save.
TEST_F(WindowFocus, CloseButtonSavesLikeQuit) {
    ASSERT_TRUE(BootToMainScene());
    StepSeconds(3);
    SDL_Event e{};
    e.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    Step(1);
    EXPECT_TRUE(engine::Engine::Get().quitRequested());
    QuitProcess();
    const auto file = Game::SaveFile::Read(Game::SavedDatas::FilePath());
    ASSERT_EQ(file.status, Game::SaveFile::ReadStatus::Ok);
    EXPECT_NE(Game::SaveGraph::FromBytes(file.bytes).lastApplicationQuitTime, 0u) << "the quit was not saved";
}

}  // namespace
}  // namespace e2e
