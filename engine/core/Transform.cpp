// Hierarchy and 2D world transforms (translation, z rotation, scale).
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Stores local position, rotation and scale per object and derives world values through pose(),
// which combines them with the parent's pose and caches the result. Getters and point conversions
// read that pose; world setters run the calculation backwards and store local values. Angles are
// in degrees, and rotation acts on x and y only.
Vec2 Rotate(Vec2 v, float degrees) {
    if (degrees == 0) return v;
    const float r = degrees * kDeg2Rad;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// An axis scaled to 0 has no inverse; 0 keeps infinities and NaN out of the local values.
float SafeDiv(float a, float b) { return b != 0 ? a / b : 0.0f; }

}  // namespace

// Starts at this transform, so it counts as its own child; SetParent() relies on that to refuse
// parenting to itself.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == ancestor) return true;
    return false;
}

void Transform::DetachChild(Transform* child) {
    auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it != m_children.end()) m_children.erase(it);
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
    if (p == m_parent) return;
    if (p && p->IsChildOf(this)) {
        log::Error("SetParent: '" + m_gameObject->name() + "' cannot become a child of its own descendant '" +
                   p->m_gameObject->name() + "'");
        return;
    }
    // World values are read before the links change, as they depend on the old parent.
    const Vec3 worldPos = position();
    const float worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    if (m_parent) m_parent->DetachChild(this);
    ++detail::hierarchyEpoch;
    m_parent = p;
    if (p) p->m_children.push_back(this);
    // Under the new parent, the setters turn the saved world values into local ones; world scale 3
    // under a parent scaled by 2 gives local scale 1.5. Without the flag, local values stay and
    // the object may move in the world.
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const Vec3 ps = p ? p->lossyScale() : Vec3{1, 1, 1};
        localScale = {SafeDiv(worldScale.x, ps.x), SafeDiv(worldScale.y, ps.y), SafeDiv(worldScale.z, ps.z)};
    }
    GameObject* pg = p ? p->m_gameObject : nullptr;
    // A root counts as having an active parent.
    m_gameObject->RefreshActive(pg ? pg->activeInHierarchy() : true);
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so "/a//b" finds the same object as "a/b".
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* ch : cur->m_children)
            if (ch->m_gameObject->IsAlive() && ch->m_gameObject->name() == part) {
                next = ch;
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    // Still at the start means the path was empty or only slashes, which finds nothing.
    return cur == this ? nullptr : const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
    if (!m_parent) return 0;
    auto& v = m_parent->m_children;
    return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!m_parent) return;
    auto& v = m_parent->m_children;
    v.erase(std::find(v.begin(), v.end(), this));
    // The index refers to the list without this child: in [A, B, C], moving A to 2 gives [B, C,
    // A], and larger values end there too.
    index = std::clamp(index, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + index, this);
}

void Transform::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(m_parent ? m_parent->m_children.size() : 0)); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

namespace {

// Compares bits, not values, so an unchanged NaN still matches and does not force a new
// calculation each time.
bool SameBits(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof(float)) == 0; }

// One counter for all transforms, so a stamp names one calculation of one transform; a different
// parent or a recalculated one shows up as a different number.
uint64_t g_lastPoseStamp = 0;

}  // namespace

const Transform::Pose& Transform::pose() const {
    // This call may refresh the parent and its stamp, so it has to come before the stamp is read
    // on the next line.
    const Pose* pp = m_parent ? &m_parent->pose() : nullptr;
    const uint64_t parentStamp = m_parent ? m_parent->m_poseStamp : 0;
    // Local values can be assigned directly, so changes are found by comparing them with the
    // copies from the last calculation. Stamp 0 means never calculated.
    if (m_poseStamp != 0 && parentStamp == m_poseParentStamp && SameBits(localPosition, m_posePosition) &&
        SameBits(localRotation, m_poseRotation) && SameBits(localScale, m_poseScale))
        return m_pose;
    if (!pp) {
        m_pose = {localPosition, localRotation, localScale};
    } else {
        // Scale, then rotate, then move: local (1, 0) under a parent at (10, 0), rotated 90 and
        // scaled by 2, becomes (2, 0), then (0, 2), then world (10, 2).
        const Vec2 r = Rotate(Vec2{localPosition.x * pp->scale.x, localPosition.y * pp->scale.y}, pp->rotation);
        m_pose = {{pp->position.x + r.x, pp->position.y + r.y, pp->position.z + localPosition.z * pp->scale.z},
                  pp->rotation + localRotation,
                  {pp->scale.x * localScale.x, pp->scale.y * localScale.y, pp->scale.z * localScale.z}};
    }
    m_posePosition = localPosition;
    m_poseRotation = localRotation;
    m_poseScale = localScale;
    m_poseParentStamp = parentStamp;
    m_poseStamp = ++g_lastPoseStamp;
    return m_pose;
}

Vec3 Transform::position() const { return pose().position; }

void Transform::SetPosition(Vec3 world) {
    if (!m_parent) {
        localPosition = world;
        return;
    }
    const Pose& pp = m_parent->pose();
    // Undoes pose() in reverse order: world (10, 2) under that parent gives offset (0, 2), rotated
    // back to (2, 0), divided to local (1, 0).
    const Vec2 r = Rotate(Vec2{world.x - pp.position.x, world.y - pp.position.y}, -pp.rotation);
    localPosition = {SafeDiv(r.x, pp.scale.x), SafeDiv(r.y, pp.scale.y), SafeDiv(world.z - pp.position.z, pp.scale.z)};
}

float Transform::rotation() const { return pose().rotation; }

void Transform::SetRotation(float worldZDegrees) {
    // Angles are added and subtracted without wrapping, so full turns are kept.
    localRotation = m_parent ? worldZDegrees - m_parent->pose().rotation : worldZDegrees;
}

Vec3 Transform::lossyScale() const { return pose().scale; }

Vec2 Transform::TransformPoint(Vec2 local) const {
    const Pose& p = pose();
    const Vec2 r = Rotate(Vec2{local.x * p.scale.x, local.y * p.scale.y}, p.rotation);
    return {p.position.x + r.x, p.position.y + r.y};
}

Vec2 Transform::InverseTransformPoint(Vec2 world) const {
    const Pose& p = pose();
    const Vec2 r = Rotate(Vec2{world.x - p.position.x, world.y - p.position.y}, -p.rotation);
    return {SafeDiv(r.x, p.scale.x), SafeDiv(r.y, p.scale.y)};
}

// The delta is in world axes, whatever the parent's rotation or scale.
void Transform::Translate(Vec3 delta) { SetPosition(position() + delta); }

}  // namespace engine
