// Builders of the main scene's object templates: the toll lane with its booth
// and gauges, one vehicle per kind, the VIP, the bulldozer, the alien, the
// floating gain text, the veil, the fast-forward overlay, the booster gauges
// and the tutorial finger with its hint. Each returns the root it built under
// `parent`; the components are configured exactly as the game expects them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/Services.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Template.h"

namespace scenes::templates {

// Draw order of the world, bottom first. The game manager puts the veil at 1
// (golden vehicles) or 3 (alien invasion), so the road sits below 1, the
// vehicles and booths between 1 and 3, and aliens and labels above 3.
namespace order {
inline constexpr int kGround = -100;
inline constexpr int kScenery = -60;
inline constexpr int kRoad = -50;
inline constexpr int kMarkings = -45;
inline constexpr int kVehicle = 2;
inline constexpr int kBooth = 2;
inline constexpr int kAlien = 5;
inline constexpr int kEffects = 6;
inline constexpr int kLabels = 8;
inline constexpr int kGainText = 12;
}  // namespace order

// One entry per vehicle kind, in kind order (the kind is the vehicle's level).
struct VehicleKind {
    std::string name;    // file stem under art/world: "vehicle_<name>.svg"
    float width;         // world units
    float length;        // world units, nose to tail
    engine::Color tint;  // body colour of the plain version
};
const std::vector<VehicleKind>& VehicleKinds();
// How many vehicle kinds the game can unlock: the highest `UnlockedVehicle`
// level is this minus one.
int32_t VehicleKindCount();
// Vehicles are drawn smaller than their art (100 art pixels per world unit
// at scale 1) so that, in the closest framing of a station, the booth and a
// short line of vehicles fit between the top bar and the bottom panel of the
// heads-up display.
inline constexpr float kVehicleScale = 0.72f;
// Gap kept between a vehicle and the one behind it when they queue.
inline constexpr float kBumperGap = 0.18f;

// Geometry of one lane, in the toll's local space (stations stand at y = 0).
// Lanes are 2 units wide and the toll's origin is the lane's left edge, so the
// lane centre is at x = 1. The closest framing (camera at y 2, half-height
// 5.8) shows y from -3.8 to 7.8 in portrait; the heads-up display leaves the
// band from about y 2.35 (top of the collect button) to y 5.55 (bottom of the
// top bar) clear, so the booth and its gauges sit at the bottom of that band
// and the line of vehicles fills it upwards.
namespace lane {
inline constexpr float kCentreX = 1.f;
inline constexpr float kBoothY = 3.2f;          // vehicles stop with their nose here
inline constexpr float kExitY = kBoothY - 6.f;  // behind the bottom panel
// Eight units above the booth: room for the same six or so queued cars as
// before the vehicles were drawn smaller; above the view and the top bar.
inline constexpr float kSpawnY = kBoothY + 8.f;
inline constexpr float kQueueLabelY = 5.55f;  // until the interface places the labels under its top bar
inline constexpr float kScreenTopY = kQueueLabelY - 0.6f;
inline constexpr float kRoadHalfLength = 45.f;
}  // namespace lane

engine::GameObject* BuildToll(engine::GameObject* parent, const Game::Services& services);
engine::GameObject* BuildVehicle(engine::GameObject* parent, int32_t kind, const Game::Services& services);
engine::GameObject* BuildVip(engine::GameObject* parent, const Game::Services& services);
engine::GameObject* BuildBulldozer(engine::GameObject* parent, const Game::Services& services);
engine::GameObject* BuildAlien(engine::GameObject* parent);
// The floating "+ $12" shown at each payment; it rises, fades and is destroyed
// by the game manager after 1.1 s.
engine::GameObject* BuildGainText(engine::GameObject* parent);

engine::Template TollTemplate(const Game::Services& services);
std::vector<engine::Template> VehicleTemplates(const Game::Services& services);
engine::Template VipTemplate(const Game::Services& services);
engine::Template BulldozerTemplate(const Game::Services& services);
engine::Template AlienTemplate();
engine::Template GainTextTemplate();

// A sprite covering the view, child of the camera, transparent until a
// booster fades it in.
engine::GameObject* BuildVeil(engine::GameObject* camera);
// The station's ground and roadside scenery (static: the station object itself
// slides as lanes are added).
engine::GameObject* BuildScenery(engine::GameObject* parent, int32_t farmIndex, engine::Color ground);
// The coin burst the collect popups play (`FXManager`).
engine::GameObject* BuildMoneyEffect(engine::GameObject* parent);

// Screen-space pieces, built under a screen canvas root (1080 x 1920 units).
engine::GameObject* BuildFastForwardOverlay(engine::GameObject* canvas, const Game::Services& services);
engine::GameObject* BuildBoosterGauges(engine::GameObject* canvas, const Game::Services& services);
engine::GameObject* BuildTutorial(engine::GameObject* canvas, const Game::Services& services);

}  // namespace scenes::templates
