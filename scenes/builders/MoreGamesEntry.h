// The "More games" entry's behaviour: shown while the kit has a square or
// native creative for the "homescreen" placement, a tap asks for it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace scenes {

inline constexpr const char* kCPMoreGamesPlacement = "homescreen";

// Shows the entry while the kit can show a square or native creative at the
// "homescreen" placement; a tap asks for it.
class MoreGamesEntry : public engine::Component {
public:
    engine::Ref<engine::GameObject> target;  // what is shown or hidden
    void Awake() override;
    void LateUpdate() override;
    void OnClick();
};

}  // namespace scenes
