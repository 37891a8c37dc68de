#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/ObjectMemory.h"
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
    // World position, rotation and scale at once, each bit for bit what its own getter returns,
    // for readers that want more than one of them: the parent chain is walked once, not once per value.
    struct WorldPose {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
    };
    WorldPose worldPose() const;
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

    Transform* parent() const { return parent_; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform& GetChild(int index) const;
    // A direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    Transform& root() const;
    bool IsChildOf(const Transform& ancestor) const;

    // Moves whenever this transform's world placement may have changed (its own values, an
    // ancestor's, or its parent), so a cache of anything derived from the world placement stays
    // valid while the stamp it was built at is current. It is the sum of the change counts along
    // the parent chain; a reparent sets the object's own count so that the sum steps by one, so
    // every event that can move a transform steps its stamp by exactly one and a stamp repeats
    // only after 2^32 such events.
    std::uint32_t ChangeStamp() const {
        std::uint32_t stamp = ownStamp_;
        for (const Transform* t = parent_; t; t = t->parent_) stamp += t->ownStamp_;
        return stamp;
    }

private:
    friend class Scene;
    enum : std::uint8_t { kPositionValid = 1, kRotationValid = 2, kScaleValid = 4 };

    // The world values are cached and worked out the same way as without a cache, so results
    // stay bit for bit the same. A change costs one increment whatever hangs below; a read checks
    // the cache against the stamp, which walks up the parent chain (a few objects deep) instead of
    // a move walking down the whole subtree (a rig's every bone).
    void Changed() {
        ++ownStamp_;
        plain_ = IsPlain();
        unitScale_ = IsUnitScale();
    }
    // Scale exactly one on every axis: a chain of these has a world scale of exactly one, which
    // lossyScale gives without reading the cached values.
    bool IsUnitScale() const {
        constexpr std::uint32_t kOne = 0x3f800000u;
        return Mathf::Bits(localScale_.x) == kOne && Mathf::Bits(localScale_.y) == kOne &&
               Mathf::Bits(localScale_.z) == kOne;
    }
    // No turn and no scale, bit for bit, and no negative zero in the offset: on a finite point
    // this transform's full formula, rotation and scale included, then adds only the offset (the
    // identity turn changes nothing but the sign of zero components, and adding an offset free of
    // negative zeros sets those signs the same way), so TransformPoint can skip to the addition.
    bool IsPlain() const {
        auto bits = [](float f) { return Mathf::Bits(f); };
        constexpr std::uint32_t kOne = 0x3f800000u, kNegativeZero = 0x80000000u;
        return bits(localRotation_.x) == 0 && bits(localRotation_.y) == 0 && bits(localRotation_.z) == 0 &&
               bits(localRotation_.w) == kOne && bits(localScale_.x) == kOne && bits(localScale_.y) == kOne &&
               bits(localScale_.z) == kOne && bits(localPosition_.x) != kNegativeZero &&
               bits(localPosition_.y) != kNegativeZero && bits(localPosition_.z) != kNegativeZero;
    }
    // Drops the cached values when they were worked out at another stamp.
    void Refresh(std::uint32_t stamp) const {
        if (stamp != cacheStamp_) {
            cacheStamp_ = stamp;
            valid_ = 0;
        }
    }
    // World rotation and scale, given this transform's current stamp: its parent's stamp follows
    // from it, so a chain is checked with one walk up, not one per ancestor.
    Vector3 PositionAt(std::uint32_t stamp) const;
    Quaternion RotationAt(std::uint32_t stamp) const;
    Vector3 ScaleAt(std::uint32_t stamp) const;

    // Laid out by the cache line: a transform's block starts a line and its own fields start the
    // next line boundary, so what a walk up the chain reads of each ancestor (its parent and stamp),
    // the cache's flags and all the local values sit in one line: the stamp walk, TransformPoint,
    // a move and a root's world values touch nothing else. The cached world values of a child
    // follow in the next line.
    alignas(ObjectMemory::kLine) Transform* parent_ = nullptr;  // mirrors the object's parent
    std::uint32_t ownStamp_ = 0;
    mutable std::uint32_t cacheStamp_ = 0;
    mutable std::uint8_t valid_ = 0;
    bool plain_ = true;
    bool unitScale_ = true;
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
    mutable Vector3 worldPosition_{};
    mutable Quaternion worldRotation_{};
    mutable Vector3 worldScale_{1, 1, 1};

public:
    // Its memory comes by the line from the object memory, kept apart from the plain blocks.
    static void* operator new(std::size_t size, std::align_val_t) { return ObjectMemory::AllocateLines(size); }
    static void operator delete(void* block, std::size_t size, std::align_val_t) noexcept {
        ObjectMemory::FreeLines(block, size);
    }
};

}  // namespace Engine
