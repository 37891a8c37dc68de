#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace Engine {

// Position, rotation and scale of a game object relative to its parent. Every object has one;
// the hierarchy itself (parent, children) lives on GameObject and is reached from here too.
class Transform final : public Component {
public:
    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) {
        localPosition_ = p;
        Changed();
    }
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q) {
        localRotation_ = q.normalized();
        Changed();
    }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) {
        localScale_ = s;
        Changed();
    }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) {
        localRotation_ = Quaternion::Euler(degrees);
        Changed();
    }

    Vector3 position() const;
    void SetPosition(Vector3 world);
    Quaternion rotation() const;
    void SetRotation(Quaternion world);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    Vector3 lossyScale() const;
    void SetPositionAndRotation(Vector3 p, Quaternion q) {
        SetPosition(p);
        SetRotation(q);
    }

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    void Translate(Vector3 worldDelta) { SetPosition(position() + worldDelta); }
    void Rotate(Vector3 eulerDegrees) { SetLocalRotation(localRotation_ * Quaternion::Euler(eulerDegrees)); }
    // Turns the forward axis toward a point.
    void LookAt(Vector3 worldTarget, Vector3 worldUp = Vector3::up());
    void LookAt(const Transform& target, Vector3 worldUp = Vector3::up()) {
        LookAt(target.position(), worldUp);
    }

    Transform* parent() const;
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform& GetChild(int index) const;
    // A direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    Transform& root() const;
    bool IsChildOf(const Transform& ancestor) const;

    // Bumped whenever this transform's world placement may have changed (its own values, an
    // ancestor's, or its parent). Reading it subscribes to changes, so a cache of anything derived
    // from the world placement stays valid while the stamp it was built at is current.
    std::uint32_t ChangeStamp() const {
        if (!linked_) Link();
        return stamp_;
    }

private:
    enum : std::uint8_t { kPositionValid = 1, kRotationValid = 2, kScaleValid = 4 };

    // The world values are cached and worked out the same way as without a cache, so results
    // stay bit for bit the same. A change clears the caches of the subtree, but only as deep as
    // something was cached: `linked_` marks a transform that holds a cache (or has a descendant
    // that does) and so must hear about changes; every ancestor of a linked transform is linked.
    void Changed() {
        if (linked_) Invalidate();
    }
    void Invalidate();
    void Link() const;

    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
    mutable Vector3 worldPosition_{};
    mutable Quaternion worldRotation_{};
    mutable Vector3 worldScale_{1, 1, 1};
    mutable std::uint32_t stamp_ = 0;
    mutable std::uint8_t valid_ = 0;
    mutable bool linked_ = false;
};

}  // namespace Engine
