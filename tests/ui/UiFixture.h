// Shared set-up of the interface tests: a fresh engine with a phone-sized
// screen, player data and configuration from the shipped content, the
// localization tables, and helpers to tap widgets through the input layer.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/AdsManager.h"
#include "core/RunState.h"
#include "data/GameConfig.h"
#include "data/GameDatas.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/gfx/Screen.h"
#include "engine/gfx/input/Input.h"
#include "engine/gfx/render/Camera.h"
#include "engine/gfx/ui/EventSystem.h"
#include "engine/gfx/ui/RectTransform.h"
#include "game/Upgrade.h"
#include "scenes/MainScene.h"
#include "scenes/MainSceneUI.h"
#include "scenes/StandaloneServices.h"
#include "ui/Localization.h"
#include "ui/PushButton.h"
#include "ui/UISounds.h"

namespace uitest {

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test is a game run of its own: nothing one leaves behind
        // reaches the next, in whatever order they run.
        m_run.emplace();
        engine::Engine::StartFreshWorld();
        engine::Input::Reset();
        engine::Screen::SetResolution(1080, 1920);
        engine::Paths::SetContentPath(TOLLWAY_CONTENT_DIR);
        config = std::make_unique<Game::GameConfig>(Game::GameConfig::LoadFromContent());
        Game::GameDatasServices services;
        const Game::GameConfig* c = config.get();
        services.maxFarmCount = [c] { return c->GetMaxFarmCount(); };
        services.getMaxFarmCount = [c] { return c->GetMaxFarmCount(); };
        services.getFarmUnlockLevel = [c](int32_t i) { return c->GetFarmUnlockLevel(i); };
        // As the game does: a station bought gets its gain table.
        services.addVehicleGains = [] { Game::Upgrade::AddVehicleGains(); };
        datas = std::make_unique<Game::GameDatas>(services);
        datas->LoadDatas();
        standalone = std::make_unique<scenes::StandaloneServices>(*datas, *config);
        Game::Upgrade::SetLevelSource(datas.get());
        Game::Upgrade::AddVehicleGains();
        m_sink = engine::log::AddSink([this](engine::log::Level level, std::string_view text) {
            if (level >= engine::log::Level::Warning) logs.emplace_back(text);
        });
        engine::GameObject::Create("EventSystem")->AddComponent<engine::ui::EventSystem>();
        engine::GameObject* cam = engine::GameObject::Create("Main Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<engine::Camera>();
    }
    void TearDown() override {
        engine::log::RemoveSink(m_sink);
        engine::Engine::StartFreshWorld();
        engine::Input::Reset();
        m_run.reset();
    }

    Game::Services services() { return standalone->services(); }
    // The main scene's interface as the game builds it, over this fixture's
    // player data and configuration.
    void BuildMainSceneUI() {
        // The context holds a plain pointer to ads, so the fixture must outlive the scene built
        // from it.
        scenes::MainSceneContext context{services(), nullptr, &ads};
        scenes::BuildMainSceneUI(context);
    }

    // The scene's ads: each request is handed to the test (nothing is shown
    // unless it says so).
    struct TestAdPlayer : Game::IAdPlayer {
        // By default a request is dropped and its callback is not called, so a video started this
        // way stays unanswered.
        std::function<void(AdsManagement::InterstitialCallback)> interstitial = [](auto) {};
        std::function<void(AdsManagement::RewardedVideoCallback)> rewarded = [](auto) {};
        void ShowInterstitial(AdsManagement::InterstitialCallback cb) override { interstitial(std::move(cb)); }
        void ShowRewardedVideo(AdsManagement::RewardedVideoCallback cb) override { rewarded(std::move(cb)); }
    };
    TestAdPlayer ads;

    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine::Engine::Get().Step();
    }
    static engine::Vec2 CentreOf(engine::Component* c) {
        // Brings the layout up to date first, so a widget just shown or moved is measured where it
        // now stands.
        engine::ui::Canvas::ForceUpdateCanvases();
        auto* r = engine::ui::RectTransform::Of(c->gameObject());
        const engine::Rect s = engine::ui::RectTransformUtility::ScreenRect(r);
        return {s.x + s.w / 2, s.y + s.h / 2};
    }
    // A tap (press and release one frame apart) through the input layer.
    static void Tap(engine::Component* c) {
        // Worked out once, so press and release hit the same point even if the widget moves in
        // between.
        const engine::Vec2 p = CentreOf(c);
        engine::Input::InjectPointerDown(p);
        Step();
        engine::Input::InjectPointerUp(p);
        Step();
    }
    // Leaves the pointer down for tests of holding; Release ends it, at the widget's centre as it
    // is by then.
    static void Press(engine::Component* c) {
        engine::Input::InjectPointerDown(CentreOf(c));
        Step();
    }
    static void Release(engine::Component* c) {
        engine::Input::InjectPointerUp(CentreOf(c));
        Step();
    }
    // Finds text in warnings and worse; lower levels are not kept.
    bool Logged(const std::string& needle) const {
        for (const auto& l : logs)
            if (l.find(needle) != std::string::npos) return true;
        return false;
    }

    // The order matters: members are destroyed from the last to the first, so standalone goes
    // before datas and datas before config, which each of them refers to.
    std::unique_ptr<Game::GameConfig> config;
    std::unique_ptr<Game::GameDatas> datas;
    std::unique_ptr<scenes::StandaloneServices> standalone;
    std::vector<std::string> logs;

private:
    std::optional<core::RunState> m_run;
    engine::log::SinkId m_sink{};
};

}  // namespace uitest
