/*
 * Works out world position, rotation and scale from local values along the parent chain, and turns
 * world values back into local ones. Every setter ends in Changed(), which steps this object's own
 * count; a world read sums the counts up the chain and reuses its cached value only while that sum
 * matches. Even a const read of a parented transform may therefore write its cache. SetParent
 * edits the object tree and the parent pointer together, then restores the world pose through the
 * same setters when asked.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace Engine {

// A root's world values are its local ones, read straight from the line that holds them: the
// cache's line is left alone.
Vector3 Transform::PositionAt(std::uint32_t stamp) const {
    if (!parent_) return localPosition_;
    Refresh(stamp);
    if (!(valid_ & kPositionValid)) {
        // The point goes up the chain through local values only, so the ancestors' own cached
        // positions are neither needed nor filled.
        worldPosition_ = parent_->TransformPoint(localPosition_);
        valid_ |= kPositionValid;
    }
    return worldPosition_;
}

Vector3 Transform::position() const { return PositionAt(ChangeStamp()); }

Transform::WorldPose Transform::worldPose() const {
    // One stamp serves all three reads: the first may drop stale values, and the other two then
    // find the cache already matching.
    const std::uint32_t stamp = ChangeStamp();
    return {PositionAt(stamp), RotationAt(stamp), ScaleAt(stamp)};
}

void Transform::SetPosition(Vector3 world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
    Changed();
}

Quaternion Transform::RotationAt(std::uint32_t stamp) const {
    if (!parent_) return localRotation_;
    Refresh(stamp);
    if (!(valid_ & kRotationValid)) {
        // The stamp is a sum of counts, so taking off this object's own leaves the parent's: with
        // 3 here and 5 above, the stamp is 8 and the parent gets 5. Unsigned wraparound keeps this
        // true after an overflow.
        worldRotation_ = parent_->RotationAt(stamp - ownStamp_) * localRotation_;
        valid_ |= kRotationValid;
    }
    return worldRotation_;
}

Quaternion Transform::rotation() const { return RotationAt(ChangeStamp()); }

void Transform::SetRotation(Quaternion world) {
    // World rotation is parent times local, so the parent's inverse has to stand on the left.
    localRotation_ = (parent_ ? parent_->rotation().Inverse() * world : world).normalized();
    Changed();
}

Vector3 Transform::ScaleAt(std::uint32_t stamp) const {
    if (!parent_) return localScale_;
    Refresh(stamp);
    if (!(valid_ & kScaleValid)) {
        worldScale_ = Vector3::Scale(parent_->ScaleAt(stamp - ownStamp_), localScale_);
        valid_ |= kScaleValid;
    }
    return worldScale_;
}

Vector3 Transform::lossyScale() const {
    // Most chains are unscaled: the flags sit in the lines the stamp walk reads, the cached scale
    // does not. Every factor one gives a product of exactly one, as ScaleAt would.
    for (const Transform* t = this; t; t = t->parent_)
        if (!t->unitScale_) return ScaleAt(ChangeStamp());
    return Vector3::one();
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p = local;
    for (const Transform* t = this; t; t = t->parent_) {
        // A view, a sensor or a hit box hangs under its character unturned and unscaled.
        if (t->plain_ && std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) {
            p += t->localPosition_;
        } else {
            // Scale, then turn, then offset: with scale 2, no turn and offset 1, a local 3 becomes
            // 7. Points that aren't finite come here even for a plain transform, since zero times
            // infinity gives NaN and the short addition would not.
            p = t->localRotation_ * Vector3::Scale(t->localScale_, p) + t->localPosition_;
        }
    }
    return p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    // Recurses to the root first, so the outermost transform is undone before the inner ones.
    Vector3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    Vector3 v = localRotation_.Inverse() * (inParent - localPosition_);
    // An axis scaled to almost nothing can't be inverted; it yields 0 instead of a huge or
    // infinite value.
    auto safe = [](float num, float s) { return std::fabs(s) > 1e-8f ? num / s : 0.f; };
    return {safe(v.x, localScale_.x), safe(v.y, localScale_.y), safe(v.z, localScale_.z)};
}

void Transform::LookAt(Vector3 worldTarget, Vector3 worldUp) {
    Vector3 dir = worldTarget - position();
    // A target closer than about 1e-6 units gives no usable direction, so the rotation stays as it
    // is.
    if (dir.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

int Transform::childCount() const {
    return static_cast<int>(gameObject().children().size());
}

Transform& Transform::GetChild(int index) const {
    const auto& children = gameObject().children();
    if (index < 0 || index >= static_cast<int>(children.size()))
        throw std::out_of_range("Transform::GetChild");
    return children[static_cast<std::size_t>(index)]->transform();
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so "a//b" equals "a/b", a leading slash still starts from this
        // transform, and an empty path returns the transform itself.
        if (part.empty() || part == ".") continue;
        const Transform* next = nullptr;
        if (part == "..") {
            next = current->parent();
        } else {
            for (const auto& child : current->gameObject().children())
                if (child->name() == part) {
                    // The first child of that name wins; if the rest of the path fails below it,
                    // later namesakes are not tried.
                    next = &child->transform();
                    break;
                }
        }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<Transform*>(current);
}

Transform& Transform::root() const {
    const Transform* t = this;
    while (Transform* p = t->parent()) t = p;
    return const_cast<Transform&>(*t);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // The walk starts at this transform, so it counts as its own child; SetParent relies on that
    // to refuse an object as its own parent.
    for (const Transform* t = this; t; t = t->parent())
        if (t == &ancestor) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject& self = gameObject();
    GameObject* oldParentObject = self.parent();
    GameObject* newParentObject = newParent ? &newParent->gameObject() : nullptr;
    if (oldParentObject == newParentObject) return;
    // A cycle would make every walk up the chain endless. The check comes before anything is
    // detached, so a throw leaves the hierarchy untouched.
    if (newParent && newParent->IsChildOf(*this)) throw std::invalid_argument("parent");

    // The world values must be read while the old parent is still linked.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    // Also needs the old chain. If it was 9 and the new parent's stamp is 4, the own count becomes
    // 6, so the sum reads 10.
    const std::uint32_t stampBefore = ChangeStamp();

    std::unique_ptr<GameObject> owned = self.TakeFromSiblings();

    Scene& targetScene = newParentObject ? newParentObject->scene() : self.scene();
    if (newParentObject) {
        // The size before the push is the index the object is about to take.
        self.siblingHint_ = static_cast<std::uint32_t>(newParentObject->children_.size());
        newParentObject->children_.push_back(std::move(owned));
    } else {
        targetScene.AddRoot(std::move(owned));
    }
    self.parent_ = newParentObject;
    parent_ = newParent;
    const bool wasDestroying = self.destroyingTree_;
    self.RefreshDestroying(newParentObject && newParentObject->destroyingTree_);
    // Moved under an object on its way out: its routines and calls stop at the next pass.
    if (self.destroyingTree_ && !wasDestroying) self.world().NoteDoomed(self);
    // Under a new parent every world value may differ, even with the local ones kept: the stamp
    // of this object and of everything under it steps by one.
    ownStamp_ = stampBefore + 1 - (newParent ? newParent->ChangeStamp() : 0u);
    self.world().NoteHierarchyChanged();
    if (self.scene_ != &targetScene) {
        std::vector<GameObject*> stack{&self};
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            o->scene_ = &targetScene;
            for (auto& c : o->children_) stack.push_back(c.get());
        }
    }

    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 parentScale = newParent ? newParent->lossyScale() : Vector3::one();
        // Unlike in InverseTransformPoint, a near-zero parent scale keeps the world figure as the
        // local scale, so the object's own size isn't lost.
        auto safe = [](float num, float s) { return std::fabs(s) > 1e-8f ? num / s : num; };
        localScale_ = {safe(worldScale.x, parentScale.x), safe(worldScale.y, parentScale.y),
                       safe(worldScale.z, parentScale.z)};
        // The scale was written directly, so the stamp and the plain and unit-scale flags still
        // have to catch up.
        Changed();
    }

    bool was = self.activeInHierarchy_;
    self.RefreshActiveInHierarchy(newParentObject ? newParentObject->activeInHierarchy_ : true);
    if (self.live_ && was != self.activeInHierarchy_)
        self.world().NotifyActiveChanged(self, self.activeInHierarchy_);
}

}  // namespace Engine
