// Position, z rotation and scale of a game object and its place in the
// hierarchy. Owned by its GameObject; parents hold their children in sibling
// order (the order they draw and are searched in).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class GameObject;
namespace detail {
class World;
}

class Transform {
public:
    explicit Transform(GameObject* owner) : m_gameObject(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* gameObject() const { return m_gameObject; }

    Transform* parent() const { return m_parent; }
    // nullptr makes it a root. With worldPositionStays the world position,
    // rotation and scale are kept by adjusting the local values. A parent
    // inside this object's own subtree is refused (logged), as it would make
    // a cycle.
    void SetParent(Transform* p, bool worldPositionStays = true);
    bool IsChildOf(const Transform* ancestor) const;  // true for itself too

    size_t childCount() const { return m_children.size(); }
    Transform* GetChild(size_t i) const { return i < m_children.size() ? m_children[i] : nullptr; }
    const std::vector<Transform*>& children() const { return m_children; }
    // Direct child by name, or a "a/b/c" path below this transform.
    Transform* Find(std::string_view childName) const;

    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);  // clamped to the valid range
    void SetAsLastSibling();
    void SetAsFirstSibling();

    // Read every frame by the renderer and others.
    Vec3 localPosition{};
    float localRotation = 0;  // z, degrees, counter-clockwise
    Vec3 localScale{1, 1, 1};

    Vec3 position() const;
    void SetPosition(Vec3 world);
    float rotation() const;
    void SetRotation(float worldZDegrees);
    Vec3 lossyScale() const;

    Vec2 TransformPoint(Vec2 local) const;
    Vec2 InverseTransformPoint(Vec2 world) const;
    void Translate(Vec3 delta);  // in world space

private:
    friend class GameObject;
    friend class detail::World;
    // World position, rotation and scale together, each ancestor asked once.
    struct Pose {
        Vec3 position;
        float rotation;
        Vec3 scale;
    };
    // The world pose, kept from the last time it was worked out and reused
    // while the local values and the parent's pose are the same.
    const Pose& pose() const;

    // What the kept pose was worked out from: the local values bit for bit
    // and the stamp of the parent's pose (0 for a root). Every worked-out
    // pose gets a stamp no other pose had.
    mutable Pose m_pose{};
    mutable Vec3 m_posePosition{}, m_poseScale{};
    mutable float m_poseRotation = 0;
    mutable uint64_t m_poseStamp = 0;  // 0: none kept yet
    mutable uint64_t m_poseParentStamp = 0;

    friend class detail::World;
    void DetachChild(Transform* child);

    GameObject* m_gameObject;
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
};

}  // namespace engine
