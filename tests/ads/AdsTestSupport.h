// Shared fixture of the ads tests: a fresh engine in fixed-frame mode, the
// settings back to their defaults with fast simulated-network delays, the
// network reachable, a phone screen, a log capture and clean ads statics.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/AdSettings.h"
#include "ads/AdsManager.h"
#include "ads/MopubVeltraneAdsAgent.h"
#include "ads/management/AdsManager.h"
#include "core/RunState.h"
#include "data/GameConfig.h"
#include "data/Settings.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Time.h"
#include "engine/gfx/Screen.h"
#include "engine/net/Reachability.h"

namespace adstest {

class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_run.emplace();  // each test is a game run of its own
        engine::Engine::StartFreshWorld();
        engine::Paths::SetContentPath(TOLLWAY_CONTENT_DIR);
        AdsManagement::AdSettings::Register();
        Game::Settings::ResetValues();
        Set("adSimInitDelaySeconds=0.5");
        Set("adSimLoadDelaySeconds=1");
        Set("adSimBannerLoadDelaySeconds=0.2");
        Set("adSimRewardedVideoSeconds=2");
        engine::Reachability::SetOverrideForTests(true);
        engine::Screen::SetResolution(1080, 1920);
        host.owner = this;
        Game::AdsManager::SetHost(&host);
        m_sink = engine::log::AddSink([this](engine::log::Level level, std::string_view msg) {
            lines.emplace_back(msg);
            if (level >= engine::log::Level::Warning) problems.emplace_back(msg);
        });
    }

    void TearDown() override {
        engine::log::RemoveSink(m_sink);
        engine::Engine::StartFreshWorld();
        Game::AdsManager::SetHost(nullptr);
        m_run.reset();
        engine::Reachability::SetOverrideForTests(std::nullopt);
        Game::Settings::ResetValues();
    }

    static void Set(const std::string& assignment) { Game::Settings::Apply(assignment); }
    static void Step(float seconds) { engine::Engine::Get().StepFor(seconds); }
    static double Now() { return engine::Time::realtimeSinceStartup(); }

    bool Logged(const std::string& part) const {
        for (const auto& p : problems)
            if (p.find(part) != std::string::npos) return true;
        return false;
    }

    // The application's side as the ads layer sees it: sound changes are
    // recorded, the first-interstitial flag lives in `adsSettings`.
    struct Host : Game::AdsManager::IHost {
        AdsTest* owner = nullptr;
        void MuteSound() override { owner->sound.push_back("mute"); }
        void UnMuteSound() override { owner->sound.push_back("unmute"); }
        Game::AdsSettings& adsSettings() override { return owner->adsSettings; }
    };
    Host host;
    Game::AdsSettings adsSettings;
    std::vector<std::string> sound;
    std::vector<std::string> problems;  // warnings and errors
    std::vector<std::string> lines;     // everything logged

private:
    std::optional<core::RunState> m_run;
    engine::log::SinkId m_sink = 0;
};

}  // namespace adstest
