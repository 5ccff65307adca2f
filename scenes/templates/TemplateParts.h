// Small building blocks shared by the template builders.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/fx/ParticleSystem.h"

namespace scenes::templates::parts {

// A child object at a local position.
engine::GameObject* Child(engine::GameObject* parent, const std::string& name, engine::Vec3 local);
// A child with a stopped particle emitter and its renderer (`sprite` empty:
// the soft dot), simulated in world space so particles stay where they left.
engine::ParticleSystem* Emitter(engine::GameObject* parent, const std::string& name, engine::Vec3 local,
                                const std::string& sprite, int sortingOrder);

}  // namespace scenes::templates::parts
