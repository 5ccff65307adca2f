// Shared set-up of the cross-promotion kit's tests: a fresh engine with its own
// data folder, a loopback campaign server, the SDK bundle built as the start-up
// scene builds it (with its "CPKit" child), a log capture and helpers to run
// frames until something happened.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/RunState.h"
#include "crosspromo/CPDateHandler.h"
#include "crosspromo/CPFileManager.h"
#include "crosspromo/CPLog.h"
#include "crosspromo/CPSaveSchema.h"
#include "crosspromo/CPSaveSystem.h"
#include "crosspromo/CPUdid.h"
#include "crosspromo/CrossPromotionKit.h"
#include "data/Settings.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Time.h"
#include "engine/net/Clock.h"
#include "engine/net/Region.h"
#include "engine/net/UrlOpener.h"
#include "engine/net/WebRequest.h"
#include "nrbf/Nrbf.h"
#include "scenes/builders/CrossPromoUI.h"
#include "sdk/CPKitGame.h"
#include "sdk/GDPRManager.h"
#include "sdk/SDKBundleManager.h"
#include "support/CampaignServer.h"
#include "tests/crosspromo/CPTestMedia.h"

namespace cp_test {

using cptestmedia::TinyPicture;
using cptestmedia::TinyVideo;

using nlohmann::json;

// Builds small campaign documents and runs the real kit against a loopback server. SetUp clears
// process-wide state, starts the server and points the settings at it. A test then hands over a
// campaign and media with Serve and ServeMedia, calls StartBundle, and steps frames with RunUntil
// or WaitReady. Log lines and opened links collect in logs and opened for the checks. Restart ends
// a run and begins another on the same data folder.
inline json Ad(int id, const std::string& format, int priority, int capping, const std::string& media,
               const std::string& type = "video") {
    return json{{"id", id},
                {"app_id", "com.example.game" + std::to_string(id)},
                {"version_min", 1},
                {"format", format},
                {"capping", capping},
                {"priority", priority},
                {"media",
                 {{"asset_url", "{base}/media/" + media},
                  {"asset_type", type},
                  {"app_name", "Game " + std::to_string(id)},
                  {"title", "Title " + std::to_string(id)},
                  {"urgent_stamp", "true"},
                  {"call_to_action", "Play"}}},
                {"placement",
                 {{"homescreen",
                   {{"impression_link", "{base}/track/impression/" + std::to_string(id)},
                    {"click_link", "{base}/click/" + std::to_string(id)}}},
                  {"game_end",
                   {{"impression_link", "{base}/track/impression/" + std::to_string(id)},
                    {"click_link", "{base}/click/" + std::to_string(id)}}}}}};
}

inline json Campaign(std::vector<json> ads, int cacheHours = 24, int cappingHours = 24) {
    return json{
        {"results",
         {{"version_min", 1}, {"capping_duration", cappingHours}, {"cache_duration", cacheHours}, {"ads", ads}}}};
}

class CPTest : public ::testing::Test {
protected:
    // Each test is a game run of its own: the kit's saved record, identifier
    // and templates start empty and end with it.
    std::optional<core::RunState> m_run{std::in_place};

    void SetUp() override {
        engine::Engine::StartFreshWorld();
        Game::Settings::ResetValues();
        engine::Region::SetOverrideForTests(std::string("US"));
        SDKBundle::CPLog::SetLogLevel(SDKBundle::CPLog::LogLevel::ALL);
        scenes::RegisterCrossPromoResources();
        engine::UrlOpener::hook = [this](const std::string& url) {
            opened.push_back(url);
            return true;
        };
        m_sink = engine::log::AddSink([this](engine::log::Level level, std::string_view msg) {
            logs.push_back({level, std::string(msg), engine::Time::timeAsDouble()});
        });
        ASSERT_TRUE(server.Start());
        Game::Settings::Set("crossPromoProdUrl", server.base());
        Game::Settings::Set("crossPromoGameId", "4242");
    }

    void TearDown() override {
        engine::log::RemoveSink(m_sink);
        engine::UrlOpener::hook = nullptr;
        engine::WebRequest::AbortAll();
        engine::Engine::StartFreshWorld();
        engine::Clock::SetForTests(std::nullopt);
        engine::WebRequest::SetDefaultTimeouts(10, 30);
        engine::Region::SetOverrideForTests(std::nullopt);
        Game::Settings::ResetValues();
        server.Stop();
    }

    void Serve(const json& campaign) { server.SetCampaign(campaign.dump()); }
    void ServeMedia(const std::string& name, std::string body,
                    std::string lastModified = "Tue, 26 Nov 2024 09:12:44 GMT") {
        testsupport::CampaignServer::Media m;
        m.body = std::move(body);
        m.lastModified = std::move(lastModified);
        server.SetMedia(name, m);
    }

    // The SDK bundle as the start-up scene builds it; with the kit on it
    // starts the kit on its first frame (no consent needed in "US").
    SDKBundle::SDKBundleManager* StartBundle(bool useCPKit = true) {
        Game::Settings::Set("useCPKit", useCPKit ? "true" : "false");
        engine::GameObject* go = engine::GameObject::Create("SDKBundleManager");
        SDKBundle::CrossPromotionKit::CreateKitObject(go);
        bundle = go->AddComponent<SDKBundle::SDKBundleManager>();
        engine::Engine::Get().Step();
        return bundle;
    }
    // Ends this run (saving on quit as the bundle does) and starts the next
    // one: a new bundle that reads what the previous run left on disk.
    SDKBundle::SDKBundleManager* Restart(bool useCPKit = true) {
        engine::Engine::Get().SendApplicationQuit();
        engine::WebRequest::AbortAll();
        engine::DestroyImmediate(bundle->gameObject());
        engine::Engine::Get().Step();
        m_run.reset();
        m_run.emplace();
        scenes::RegisterCrossPromoResources();
        return StartBundle(useCPKit);
    }
    SDKBundle::CrossPromotionKit& kit() { return *bundle->crossPromoManager; }
    SDKBundle::CPKitGame& game() { return *bundle->crossPromoGame; }

    // Runs frames until `done` or `realSeconds` of wall time passed.
    bool RunUntil(const std::function<bool()>& done, double realSeconds = 5) {
        // The limit is wall time, not game time, so a wait ends even if game time moves at another
        // pace.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        // The condition is tested before the first step, so one that already holds runs no frame.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            engine::Engine::Get().Step();
        }
        return true;
    }
    // A placement that the ads don't list uses up the whole limit and returns false.
    bool WaitReady(const std::string& placement, SDKBundle::CPAdFormat format, double realSeconds = 5) {
        return RunUntil([&] { return game().Ready(placement, format); }, realSeconds);
    }

    bool Logged(const std::string& text) const {
        for (const auto& l : logs)
            if (l.text.find(text) != std::string::npos) return true;
        return false;
    }
    // Counts lines, not occurrences: a line holding the text twice adds one.
    size_t CountLogged(const std::string& text) const {
        size_t n = 0;
        for (const auto& l : logs)
            if (l.text.find(text) != std::string::npos) ++n;
        return n;
    }

    // Where the kit caches the media the test server serves as `name`.
    std::string CacheFile(const std::string& name) const {
        return SDKBundle::CPSaveSystem::CPCachePath() +
               SDKBundle::CPFileManager::SafeFileName(server.base() + "/media/" + name);
    }
    static std::string ReadAll(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static void WriteAll(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    struct LogLine {
        engine::log::Level level;
        std::string text;
        double gameTime;
    };
    testsupport::CampaignServer server;
    // Not owned here: the engine's object holds the component, and Restart replaces the pointer.
    SDKBundle::SDKBundleManager* bundle = nullptr;
    std::vector<LogLine> logs;
    std::vector<std::string> opened;

private:
    engine::log::SinkId m_sink = 0;
};

}  // namespace cp_test
