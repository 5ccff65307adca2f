// The social analytics wrapper: start-up after consent, the stored events,
// and pausing the game while the SDK's own interface covers it.
#include "sdk/FBAManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/Time.h"
#include "sdk/SDKBundleLogs.h"
#include "sdk/sim/SimSocialAnalytics.h"

namespace SDKBundle {

namespace {

// Passes events to the social SDK, or stores them until it has started. CheckActivation starts the
// SDK with two handlers; OnInitComplete then marks the app active and sends what TrackEvent
// stored, plain names first and events with parameters after. ToJson visits each variant, so a
// number or a switch stays a JSON number or boolean and does not become text.
nlohmann::json ToJson(const AnalyticsParams& params) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, value] : params) {
        const auto& name = key;  // older compilers cannot capture a structured binding
        std::visit([&](const auto& v) { out[name] = v; }, value);
    }
    return out;
}

}  // namespace

FBAManager::FBAManager() : m_self(std::make_shared<FBAManager*>(this)) {}

// Covers a token that a handler has locked and so keeps alive past m_self: its `*p` test then
// finds null.
FBAManager::~FBAManager() { *m_self = nullptr; }

void FBAManager::CheckActivation() {
    if (sim::SimSocialAnalytics::IsInitialized()) {
        sim::SimSocialAnalytics::ActivateApp();
        return;
    }
    std::weak_ptr<FBAManager*> self = m_self;
    sim::SimSocialAnalytics::Init(
        [self] {
            if (auto p = self.lock(); p && *p) (*p)->OnInitComplete();
        },
        [self](bool isGameShown) {
            if (auto p = self.lock(); p && *p) (*p)->OnHideGame(isGameShown);
        });
}

void FBAManager::OnInitComplete() {
    // The completion handler can run without a successful start. Returning here leaves the stored
    // events in their lists.
    if (!sim::SimSocialAnalytics::IsInitialized()) {
        SDKBundleLogs::LogError("Failed to initialize the Facebook SDK");
        return;
    }
    sim::SimSocialAnalytics::ActivateApp();
    // Take the lists first: a send must not see entries it is sending.
    auto simple = std::move(storedEvent);
    storedEvent.clear();
    for (const auto& name : simple) sim::SimSocialAnalytics::LogAppEvent(name, std::nullopt, nlohmann::json::object());
    auto complex = std::move(storedComplexEvent);
    storedComplexEvent.clear();
    for (const auto& [name, params] : complex) sim::SimSocialAnalytics::LogAppEvent(name, std::nullopt, ToJson(params));
}

// A time scale of 0 freezes the game's scaled time while the SDK's interface covers it; 1 is set
// on return, whatever the scale was before.
void FBAManager::OnHideGame(bool isGameShown) { engine::Time::SetTimeScale(isGameShown ? 1.f : 0.f); }

void FBAManager::TrackEvent(const std::string& eventName, const AnalyticsParams& eventParam) {
    if (sim::SimSocialAnalytics::IsInitialized()) {
        sim::SimSocialAnalytics::LogAppEvent(eventName, std::nullopt, ToJson(eventParam));
        return;
    }
    if (eventParam.empty()) {
        storedEvent.push_back(eventName);
    } else {
        storedComplexEvent.emplace_back(eventName, eventParam);
    }
}

}  // namespace SDKBundle
