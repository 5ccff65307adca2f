// `VibrationManager`: three strengths of vibration behind the player's
// vibration setting.
#pragma once

#include <cstdint>

namespace Game {

class GameDatas;

class VibrationManager {
public:
    enum class Force : int32_t { Light = 0, Medium = 1, Heavy = 2 };
    static void Vibrate(const GameDatas& datas, Force force);
};

}  // namespace Game
