// Shared fixture of the rendering tests: a fresh engine and a headless
// software frame of a chosen size, content from the tests' own art folder.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Transform.h"
#include "engine/gfx/Graphics.h"
#include "engine/gfx/Screen.h"
#include "engine/gfx/render/Camera.h"
#include "engine/gfx/render/Renderer.h"

namespace rendertest {

inline const engine::Color kBackground{0.f, 0.f, 0.f, 1.f};

// Channel-wise match within 8/255.
inline bool Near(engine::Color a, engine::Color b) {
    // The bound is inclusive and covers alpha as well: against a channel of 255, a stored 248
    // still matches while 240 does not.
    const float t = 8.f / 255.f;
    return std::abs(a.r - b.r) <= t && std::abs(a.g - b.g) <= t && std::abs(a.b - b.b) <= t && std::abs(a.a - b.a) <= t;
}

// The int casts truncate, so 0.5 prints as 127 even where rounding would give 128.
inline std::string Describe(engine::Color c) {
    return "(" + std::to_string(int(c.r * 255)) + "," + std::to_string(int(c.g * 255)) + "," +
           std::to_string(int(c.b * 255)) + "," + std::to_string(int(c.a * 255)) + ")";
}

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override { Start(200, 400); }

    // ASSERT_TRUE needs a void function and returns from this one only. If Init fails, no sink is
    // added and m_sink stays 0.
    void Start(int w, int h) {
        engine::Engine::StartFreshWorld();
        engine::Paths::SetContentPath(std::string(TOLLWAY_SOURCE_DIR) + "/tests/engine/gfx/render/data");
        engine::GraphicsOptions o;
        o.headless = true;
        o.width = w;
        o.height = h;
        ASSERT_TRUE(engine::Graphics::Init(o));
        // The sink captures this, so it has to be gone before the fixture is destroyed. It is
        // added after Init, which keeps start-up messages out of logged.
        m_sink = engine::log::AddSink([this](engine::log::Level level, std::string_view msg) {
            if (level >= engine::log::Level::Warning) logged.emplace_back(msg);
        });
    }

    // The sink goes first, so nothing the next two calls log is written into this fixture.
    void TearDown() override {
        engine::log::RemoveSink(m_sink);
        engine::Engine::StartFreshWorld();
        engine::Graphics::Shutdown();
    }

    engine::Renderer& renderer() { return engine::Graphics::Get().renderer(); }

    engine::Camera* MakeCamera(engine::Vec2 position = {0, 0}, float size = 5.f) {
        auto* go = engine::GameObject::Create("Main Camera");
        go->SetTag("MainCamera");
        go->transform().localPosition = engine::Vec3{position.x, position.y, -10};
        auto* cam = go->AddComponent<engine::Camera>();
        cam->orthographicSize = size;
        cam->backgroundColor = kBackground;
        return cam;
    }

    // Runs a whole frame, camera and overlays included, unlike tests that draw straight through
    // renderer() and read back.
    engine::Image Frame() {
        engine::Graphics::Get().RenderFrame();
        return renderer().ReadPixels();
    }

    std::vector<std::string> logged;

private:
    engine::log::SinkId m_sink = 0;
};

}  // namespace rendertest
