// Animator: a component holding named float, bool, integer and trigger
// parameters that the game sets ("isOpen", "fenceSpeed", "tap", ...) and that
// the object's animation code reads. That code is a state function set by
// the object's template and called every frame with the animator.
//
//     anim->SetStateFunction([barrier](engine::Animator& a, float dt) {
//         if (a.ConsumeTrigger("tap")) ...;
//         float target = a.GetBool("isOpen") ? 90 : 0; ...
//     });
//
// A trigger stays set until a state function consumes it or ResetTrigger.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

class Animator : public Component {
public:
    using StateFunction = std::function<void(Animator&, float dt)>;

    // A parameter comes into being with its first Set. Setting it later with
    // another type is refused with a warning, as it always hides a typo in
    // the name or the call.
    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    void SetBool(std::string_view name, bool value);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    // Unknown names read as 0 / false.
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    bool GetBool(std::string_view name) const;
    bool GetTrigger(std::string_view name) const;  // looks without consuming
    // True once per SetTrigger: reading it clears it.
    bool ConsumeTrigger(std::string_view name);

    // Playback speed of the state function's time (dt = frame time x speed).
    float speed = 1;
    bool useUnscaledTime = false;

    void SetStateFunction(StateFunction fn) { m_state = std::move(fn); }
    // Runs the state function once with `dt` (the component does it each frame).
    void Tick(float dt);

    void Update() override;

private:
    struct Param {
        std::string name;
        uint32_t hash;  // of the name: most lookups are told apart by it alone
        AnimatorParameterType type;
        float f = 0;
        int i = 0;
        bool b = false;
    };
    static uint32_t Hash(std::string_view name);
    Param* Find(std::string_view name);
    const Param* Find(std::string_view name) const;
    Param* Ensure(std::string_view name, AnimatorParameterType type);

    std::vector<Param> m_params;
    StateFunction m_state;
    bool m_inState = false;
};

}  // namespace engine
