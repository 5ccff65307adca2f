// Test helpers: a component that records every lifecycle call it receives,
// and a fixture giving each test a clean engine.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace enginetest {

inline std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// Records "<label>.<Hook>"; optional callbacks let a test act from inside a hook.
class Probe : public engine::Component {
public:
    explicit Probe(std::string label = "p") : label(std::move(label)) {}
    std::string label;
    std::function<void(Probe*)> onUpdate, onStart, onDestroy, onAwake;
    int updates = 0;

    void Awake() override {
        Rec("Awake");
        if (onAwake) onAwake(this);
    }
    void OnEnable() override { Rec("OnEnable"); }
    void Start() override {
        Rec("Start");
        if (onStart) onStart(this);
    }
    void Update() override {
        ++updates;
        Rec("Update");
        if (onUpdate) onUpdate(this);
    }
    void LateUpdate() override { Rec("LateUpdate"); }
    void OnDisable() override { Rec("OnDisable"); }
    void OnDestroy() override {
        Rec("OnDestroy");
        if (onDestroy) onDestroy(this);
    }
    void OnApplicationPause(bool p) override { Rec(p ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { Rec("Quit"); }

private:
    void Rec(const char* hook) { Calls().push_back(label + "." + hook); }
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::StartFreshWorld();
        Calls().clear();
    }
    void TearDown() override { engine::Engine::StartFreshWorld(); }
    engine::Engine& E() { return engine::Engine::Get(); }
};

}  // namespace enginetest
