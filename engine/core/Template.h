// Templates ("prefabs") are plain builder functions that create an object
// tree under the given parent and return its root.
#pragma once

#include <functional>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace engine {

using Template = std::function<GameObject*(GameObject* parent)>;

// Runs the builder; the new objects go through the usual lifecycle. An empty
// template is logged and yields nullptr.
GameObject* Instantiate(const Template& t, GameObject* parent = nullptr, std::optional<Vec3> position = {});

}  // namespace engine
