// Builders of the world map, the unlock popup's station entries, the
// settings panel, the rating popup and the scene's sound player, for the
// main scene's 1080x1920 interface canvas.
#pragma once

#include <cstdint>
#include <vector>

#include "data/Services.h"
#include "engine/core/GameObject.h"

namespace Game::UI {
class MapFarm;
class MapPanel;
class RatingPopup;
class SettingsPanel;
class UnlockPopup;
class GameSounds;
}  // namespace Game::UI

namespace scenes::ui {

// One station's entry (status objects, veil, price, income, buy/travel
// button), `size` in canvas units.
Game::UI::MapFarm* BuildStationEntry(engine::GameObject* parent, int32_t station, const Game::Services& services,
                                     engine::Vec2 size, bool unlockMode);
// A scrolling list of every station's entry under `parent`, filling it: the
// same entries and actions as the map (travel, unlock), for the stations tab.
Game::UI::MapFarm* BuildStationList(engine::GameObject* parent, const Game::Services& services,
                                    std::vector<Game::UI::MapFarm*>* entries);
Game::UI::MapPanel* BuildMapPanel(engine::GameObject* canvas, const Game::Services& services);
// The popup over a locked station: its entry with price and buy button.
Game::UI::UnlockPopup* BuildUnlockPopup(engine::GameObject* canvas, const Game::Services& services);
Game::UI::SettingsPanel* BuildSettingsPanel(engine::GameObject* canvas, const Game::Services& services);
Game::UI::RatingPopup* BuildRatingPopup(engine::GameObject* canvas, const Game::Services& services);
Game::UI::GameSounds* BuildGameSounds();

}  // namespace scenes::ui
