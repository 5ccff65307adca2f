// The cross-promotion kit's screens and the places a player meets the kit:
// - the kit's interstitial screen, registered as its resource
//   "Prefabs/InterCanvas" (full-screen video, mute and delayed close buttons);
// - the square and native creative tiles, shown as a small popup when the kit
//   hands over a record;
// - the "More games" entry (`BuildMoreGamesButton` + `MoreGamesEntry`), which
//   asks for the square creative, or the native one when no square is ready;
// - one interstitial creative per session after a level-up.
// Everything stays hidden and silent unless the kit is on and ready.
#pragma once

#include <memory>
#include <string>

#include "core/RunState.h"
#include "crosspromo/CPModel.h"
#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/GameObject.h"

namespace Game::UI {
class PushButton;
}

namespace scenes {

struct MainSceneContext;

inline constexpr const char* kCPMoreGamesPlacement = "homescreen";
inline constexpr const char* kCPLevelUpPlacement = "game_end";

// Registers the kit's screen templates for the current game run (the
// start-up scene does, where it builds the kit).
void RegisterCrossPromoResources();

// Main scene layer: with the kit on, adds the "More games" entry to the main
// panel, the creative tiles' host and the level-up interstitial.
void BuildCrossPromoUI(MainSceneContext& context);

// The "More games" button under `parent` with its handler; hidden until the
// kit is ready. Returns the button.
Game::UI::PushButton* BuildMoreGamesButton(engine::GameObject* parent);

// Shows the entry while the kit can show a square or native creative at the
// "homescreen" placement; a tap asks for it.
class MoreGamesEntry : public engine::Component {
public:
    engine::Ref<engine::GameObject> target;  // what is shown or hidden
    void Awake() override;
    void LateUpdate() override;
    void OnClick();
};

// Puts the square and native records the kit hands over on screen.
class CPCreativeHost : public engine::Component {
public:
    void Start() override;
    // The back key closes the tile on show (its close button always is).
    void Update() override;
    engine::GameObject* ShowSquare(const std::shared_ptr<SDKBundle::CPDisplaySquare>& info);
    engine::GameObject* ShowNative(const std::shared_ptr<SDKBundle::CPDisplayNative>& info);

private:
    void CloseTile();
    engine::SubscriptionBag m_subs;
    engine::Ref<engine::GameObject> m_tile;
};

// After a level-up, once per session, asks the kit for its interstitial.
class CPLevelUpInterstitial : public engine::Component {
public:
    // One per game run: a new start may show it again.
    struct RunData {
        bool shownThisSession = false;
    };
    static bool& shownThisSession() { return core::CurrentRun<RunData>().shownThisSession; }
    void Awake() override;
    void Update() override;

private:
    engine::SubscriptionBag m_subs;
    bool m_levelledUp = false;
};

}  // namespace scenes
