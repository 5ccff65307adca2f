// Animator parameters and the per-frame call of the state function.
#include "engine/fx/Animator.h"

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
    return "?";
}

}  // namespace

// State functions read their parameters by name every frame; comparing a
// hash first spares comparing the text of every parameter before the match.
uint32_t Animator::Hash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (unsigned char ch : name) h = (h ^ ch) * 16777619u;
    return h;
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
void Animator::SetTrigger(std::string_view name) {
    if (Param* p = Ensure(name, AnimatorParameterType::Trigger)) p->b = true;
}
void Animator::ResetTrigger(std::string_view name) {
    if (Param* p = Ensure(name, AnimatorParameterType::Trigger)) p->b = false;
}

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
bool Animator::ConsumeTrigger(std::string_view name) {
    Param* p = Find(name);
    if (!p || p->type != AnimatorParameterType::Trigger || !p->b) return false;
    p->b = false;
    return true;
}

void Animator::Tick(float dt) {
    if (!m_state || m_inState) return;
    m_inState = true;
    auto fn = m_state;  // the state function may replace itself
    fn(*this, dt * speed);
    m_inState = false;
}

void Animator::Update() { Tick(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime()); }

}  // namespace engine
