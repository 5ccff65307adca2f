// Instantiating templates.
#include "engine/core/Template.h"

#include "engine/core/Log.h"

namespace engine {

// Runs the builder, then puts its root under the requested parent and at the requested world
// position; an empty template or a null root gives nullptr.
GameObject* Instantiate(const Template& t, GameObject* parent, std::optional<Vec3> position) {
    if (!t) {
        log::Error("Instantiate: empty template");
        return nullptr;
    }
    GameObject* go = t(parent);
    if (!go) return nullptr;
    if (parent && go->transform().parent() != &parent->transform())
        go->transform().SetParent(&parent->transform(), false);
    // After parenting, since SetPosition() converts through the parent's pose.
    if (position) go->transform().SetPosition(*position);
    return go;
}

}  // namespace engine
