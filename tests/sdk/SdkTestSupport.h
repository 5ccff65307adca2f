// Shared set-up of the SDK bundle tests: a fresh engine with its own data
// folder, the simulated SDKs and the settings back to their defaults, a log
// capture, and reading back the analytics event log.
#pragma once

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/RunState.h"
#include "data/GameConfig.h"
#include "data/Settings.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Time.h"
#include "engine/net/Region.h"
#include "engine/net/UrlOpener.h"
#include "sdk/AnalyticsManager.h"
#include "sdk/GDPRController.h"
#include "sdk/GDPRManager.h"
#include "sdk/SDKBundleLogs.h"
#include "sdk/sim/EventLog.h"
#include "sdk/sim/SimAnalyticsService.h"
#include "sdk/sim/SimAttribution.h"
#include "sdk/sim/SimSettings.h"
#include "sdk/sim/SimSocialAnalytics.h"

namespace sdk_test {

// One line of the log as read back. An event sent to three targets takes three lines, so it comes
// back as three of these, each with its own target and its own params.
struct LoggedEvent {
    std::string target;
    std::string event;
    nlohmann::json params;
};

// Every line of the event log; a line that is not a JSON object with the
// four fields fails the test.
inline std::vector<LoggedEvent> ReadEventLog() {
    std::vector<LoggedEvent> out;
    std::ifstream in(SDKBundle::sim::EventLog::filePath());
    std::string line;
    while (std::getline(in, line)) {
        // With exceptions turned off by the last argument, a broken line comes back as a discarded
        // value. The test is then marked as failed but the lines after it are still read.
        const auto j = nlohmann::json::parse(line, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << "not JSON: " << line;
        if (j.is_discarded()) continue;
        EXPECT_TRUE(j.contains("time") && j["time"].is_string()) << line;
        EXPECT_TRUE(j.contains("params") && j["params"].is_object()) << line;
        out.push_back({j.value("target", ""), j.value("event", ""), j.value("params", nlohmann::json::object())});
    }
    return out;
}

// Keeps the log's order and any repeats, so comparing the result with a list checks the order of
// sending and catches an event sent twice to one target.
inline std::vector<std::string> TargetsOf(const std::vector<LoggedEvent>& events, const std::string& event) {
    std::vector<std::string> out;
    for (const auto& e : events) {
        if (e.event == event) out.push_back(e.target);
    }
    return out;
}

inline std::vector<std::string> EventsFor(const std::vector<LoggedEvent>& events, const std::string& target) {
    std::vector<std::string> out;
    for (const auto& e : events) {
        if (e.target == target) out.push_back(e.event);
    }
    return out;
}

class SdkTest : public ::testing::Test {
protected:
    // The fresh world and the default settings come first, so the delays set afterwards are not
    // overwritten. A test that needs another delay or a failure sets it in its own body, before it
    // creates the SDK wrapper concerned.
    void SetUp() override {
        m_run.emplace();  // each test is a game run of its own
        engine::Engine::StartFreshWorld();
        Game::Settings::ResetValues();
        SDKBundle::sim::SimSettings::Register();
        Game::Settings::Set("serviceSimDependencyDelayMs", "0");
        Game::Settings::Set("serviceSimFetchDelayMs", "0");
        // Short but not zero: a single Step() leaves the social SDK still starting, while
        // StepFor(0.2f) gets past it. Tests of stored events rely on that gap.
        Game::Settings::Set("socialSimInitDelaySeconds", "0.1");
        SDKBundle::SDKBundleLogs::SetLogLevel(SDKBundle::LogLevel::ALL);
        analyticsConfig.application.enableFacebook = true;
        // Hands over the address of a member, so a test can change analyticsConfig later and the
        // next event sees it. TearDown takes the pointer back before the fixture is destroyed.
        SDKBundle::AnalyticsManager::UseConfig(&analyticsConfig);
        SetRegion("US");
        engine::UrlOpener::hook = [this](const std::string& url) {
            opened.push_back(url);
            return true;
        };
        m_sink = engine::log::AddSink([this](engine::log::Level level, std::string_view msg) {
            logs.push_back({level, std::string(msg)});
        });
    }

    // The log sink and the opener hook both capture this fixture, so they are removed before the
    // world is replaced; otherwise whatever that logs or opens would still land in the fixture's
    // lists.
    void TearDown() override {
        engine::log::RemoveSink(m_sink);
        engine::UrlOpener::hook = nullptr;
        SDKBundle::AnalyticsManager::UseConfig(nullptr);
        engine::Engine::StartFreshWorld();
        m_run.reset();
        engine::Region::SetOverrideForTests(std::nullopt);
        Game::Settings::ResetValues();
    }

    static void SetRegion(std::optional<std::string> region) { engine::Region::SetOverrideForTests(std::move(region)); }

    // The level must match exactly but the text may be just a part of the message, so callers can
    // leave out details that vary.
    bool Logged(engine::log::Level level, const std::string& text) const {
        for (const auto& [l, m] : logs) {
            if (l == level && m.find(text) != std::string::npos) return true;
        }
        return false;
    }

    std::vector<std::pair<engine::log::Level, std::string>> logs;
    std::vector<std::string> opened;
    Game::GameConfig analyticsConfig;  // whose enableFacebook the analytics read

private:
    std::optional<core::RunState> m_run;
    engine::log::SinkId m_sink = 0;
};

}  // namespace sdk_test
