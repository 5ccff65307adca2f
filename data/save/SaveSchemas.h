// Record definitions of the player save (product.sav): SavedDatas and the
// classes nested in GameDatas that it holds, in declaration order, as the
// JSON converter and the save tools need them.
#pragma once

#include <string_view>

#include "nrbf/Schema.h"

namespace Game {

class SaveSchemas {
public:
    static constexpr std::string_view kSavedDatas = "Game.GameDatas+SavedDatas";
    static constexpr std::string_view kFarm = "Game.GameDatas+Farm";
    static constexpr std::string_view kMissionPackData = "Game.GameDatas+MissionPackData";
    static constexpr std::string_view kMissionData = "Game.GameDatas+MissionData";

    // SavedDatas, Farm, MissionPackData, MissionData.
    static const nrbf::Schema& PlayerSave();
};

}  // namespace Game
