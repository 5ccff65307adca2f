// Animator parameters and the per-frame call of the state function.
#include "engine/fx/Animator.h"

#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {
namespace {

const char* TypeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float: return "float";
        case AnimatorParameterType::Int: return "int";
        case AnimatorParameterType::Bool: return "bool";
        case AnimatorParameterType::Trigger: return "trigger";
    }
    // Reached only for a value outside the enumerators.
    return "?";
}

}  // namespace

// State functions read their parameters by name every frame; comparing a
// hash first spares comparing the text of every parameter before the match.
// Constant time: the name's length and its first and last bytes (all of
// them, for the short names parameters have) read a word at a time.
uint32_t Animator::Hash(std::string_view name) {
    const char* d = name.data();
    const size_t n = name.size();
    uint64_t a = 0, b = 0;
    // The two words overlap below 16 characters: a name of 10 gives bytes 0-7 and 2-9. Beyond 16
    // the middle is not read (bytes 8-11 of 20), so different names can share a hash and Find must
    // still compare the text.
    if (n >= 8) {
        std::memcpy(&a, d, 8);
        std::memcpy(&b, d + n - 8, 8);
    } else if (n >= 4) {
        uint32_t x, y;
        std::memcpy(&x, d, 4);
        std::memcpy(&y, d + n - 4, 4);
        a = x;
        b = y;
    } else if (n > 0) {
        // Covers one to three characters: a single one is read three times, and of two the second
        // is read twice.
        a = static_cast<unsigned char>(d[0]) | static_cast<unsigned char>(d[n / 2]) << 8 |
            static_cast<unsigned char>(d[n - 1]) << 16;
    }
    const uint64_t h = (a * 0x9E3779B97F4A7C15ull) ^ (b * 0xC2B2AE3D27D4EB4Full) ^ n;
    // The low bits of a product depend only on the low bits of its factors, so the upper half is
    // folded in before the cut to 32 bits.
    return static_cast<uint32_t>(h ^ (h >> 32));
}

Animator::Param* Animator::Find(std::string_view name) {
    const uint32_t h = Hash(name);
    for (auto& p : m_params)
        if (p.hash == h && p.name == name) return &p;
    return nullptr;
}

const Animator::Param* Animator::Find(std::string_view name) const {
    const uint32_t h = Hash(name);
    for (const auto& p : m_params)
        if (p.hash == h && p.name == name) return &p;
    return nullptr;
}

// The first setter to use a name creates the parameter and fixes its type. After SetFloat on
// "speed", SetInteger on "speed" logs a warning, gets null and changes nothing.
Animator::Param* Animator::Ensure(std::string_view name, AnimatorParameterType type) {
    if (Param* p = Find(name)) {
        if (p->type == type) return p;
        log::Warning("Animator: parameter \"" + std::string(name) + "\" is a " + TypeName(p->type) + ", not a " +
                     TypeName(type));
        return nullptr;
    }
    m_params.push_back(Param{std::string(name), Hash(name), type});
    return &m_params.back();
}

void Animator::SetFloat(std::string_view name, float value) {
    if (Param* p = Ensure(name, AnimatorParameterType::Float)) p->f = value;
}
void Animator::SetInteger(std::string_view name, int value) {
    if (Param* p = Ensure(name, AnimatorParameterType::Int)) p->i = value;
}
void Animator::SetBool(std::string_view name, bool value) {
    if (Param* p = Ensure(name, AnimatorParameterType::Bool)) p->b = value;
}
// Triggers share the field b with bools and are told apart by type. A trigger stays raised until
// it is consumed or reset.
void Animator::SetTrigger(std::string_view name) {
    if (Param* p = Ensure(name, AnimatorParameterType::Trigger)) p->b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (Param* p = Ensure(name, AnimatorParameterType::Trigger)) p->b = false;
}

// The getters create nothing and log nothing: an unknown name or another type reads as 0 or false.
float Animator::GetFloat(std::string_view name) const {
    const Param* p = Find(name);
    return p && p->type == AnimatorParameterType::Float ? p->f : 0.0f;
}
int Animator::GetInteger(std::string_view name) const {
    const Param* p = Find(name);
    return p && p->type == AnimatorParameterType::Int ? p->i : 0;
}
bool Animator::GetBool(std::string_view name) const {
    const Param* p = Find(name);
    return p && p->type == AnimatorParameterType::Bool && p->b;
}
bool Animator::GetTrigger(std::string_view name) const {
    const Param* p = Find(name);
    return p && p->type == AnimatorParameterType::Trigger && p->b;
}
// Reads and lowers the trigger in one step, so after one SetTrigger only the first call returns
// true.
bool Animator::ConsumeTrigger(std::string_view name) {
    Param* p = Find(name);
    if (!p || p->type != AnimatorParameterType::Trigger || !p->b) return false;
    p->b = false;
    return true;
}

void Animator::Tick(float dt) {
    // m_inState stops a state function that calls Tick from entering itself again.
    if (!m_state || m_inState) return;
    m_inState = true;
    auto fn = m_state;  // the state function may replace itself
    // The speed factor applies to either clock: a dt of 0.02 at speed 1.5 arrives as 0.03.
    fn(*this, dt * speed);
    m_inState = false;
}

void Animator::Update() { Tick(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); }

}  // namespace engine
