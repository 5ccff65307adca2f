// Vibration behind the player's setting.
#include "game/VibrationManager.h"

#include "data/GameDatas.h"
#include "engine/fx/Haptics.h"

namespace Game {

// Does nothing while the player data has vibration off; otherwise passes the matching engine
// strength on, and a value outside the three enumerators matches no case and is ignored.
void VibrationManager::Vibrate(const GameDatas& datas, Force force) {
    if (!datas.isVibrationActive()) return;
    switch (force) {
        case Force::Light: engine::Haptics::Vibrate(engine::HapticStrength::Light); break;
        case Force::Medium: engine::Haptics::Vibrate(engine::HapticStrength::Medium); break;
        case Force::Heavy: engine::Haptics::Vibrate(engine::HapticStrength::Heavy); break;
    }
}

}  // namespace Game
