// `InputManager`: the main scene's input set-up; reads the slide area
// (`SlideArea`) as a movement delta in world units. Nothing in the game
// consumes it today; it stays for designers' tools.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/SlideArea.h"

namespace Game::InputControllers {

class InputManager : public engine::Component {
public:
    static InputManager* singleton() { return s_singleton.get(); }

    engine::Ref<SlideArea> m_slideArea;
    float m_sensitivity = 1;

    float sensitivity() const { return m_sensitivity; }
    void sensitivity(float v) { m_sensitivity = v; }
    engine::Vec2 moveDelta() const;
    bool isMoving() const;

    void Awake() override;

private:
    static inline engine::Ref<InputManager> s_singleton;
};

}  // namespace Game::InputControllers
