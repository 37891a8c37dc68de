#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace Engine {

PhysicsWorld::PhysicsWorld(World& world) : world_(&world) {
    pairGrid_.SetCellSize(2.f);
    staticGrid_.SetCellSize(4.f);
}

PhysicsWorld::~PhysicsWorld() {
    for (Collider* c : colliders_) c->registryIndex_ = -1;
}

void PhysicsWorld::SetCellSize(float size) {
    pairGrid_.SetCellSize(size);
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (layerA < 0 || layerA >= Layers::kCount || layerB < 0 || layerB >= Layers::kCount) return;
    auto set = [&](int a, int b) {
        if (ignore) {
            ignoreMatrix_[static_cast<std::size_t>(a)] |= 1u << b;
        } else {
            ignoreMatrix_[static_cast<std::size_t>(a)] &= ~(1u << b);
        }
    };
    set(layerA, layerB);
    set(layerB, layerA);
    staticsDirty_ = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    return !LayersCollide(layerA, layerB);
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
    if (a < 0 || a >= Layers::kCount || b < 0 || b >= Layers::kCount) return true;
    return (ignoreMatrix_[static_cast<std::size_t>(a)] & (1u << b)) == 0;
}

// ---- registration ----

void PhysicsWorld::Register(Collider& collider) {
    if (collider.registryIndex_ >= 0) return;
    if (collider.id_ == 0) collider.id_ = nextColliderId_++;
    collider.registryIndex_ = static_cast<std::int32_t>(colliders_.size());
    colliders_.push_back(&collider);
    staticsDirty_ = true;
}

void PhysicsWorld::Unregister(Collider& collider) {
    if (collider.registryIndex_ < 0) return;
    auto index = static_cast<std::size_t>(collider.registryIndex_);
    Collider* last = colliders_.back();
    colliders_[index] = last;
    last->registryIndex_ = static_cast<std::int32_t>(index);
    colliders_.pop_back();
    collider.registryIndex_ = -1;
    staticsDirty_ = true;

    // Its overlaps end now, while both colliders still exist.
    std::vector<Pair> ended;
    for (const Pair& p : pairs_)
        if ((p.a == &collider || p.b == &collider) && p.entered) ended.push_back(p);
    pairs_.erase(std::remove_if(pairs_.begin(), pairs_.end(),
                                [&](const Pair& p) { return p.a == &collider || p.b == &collider; }),
                 pairs_.end());
    for (const Pair& p : ended) Deliver(EventKind::Exit, p);
}

void PhysicsWorld::Register(Rigidbody& body) {
    if (std::find(bodies_.begin(), bodies_.end(), &body) == bodies_.end()) bodies_.push_back(&body);
    staticsDirty_ = true;
}

void PhysicsWorld::Unregister(Rigidbody& body) {
    bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), &body), bodies_.end());
    staticsDirty_ = true;
}

void PhysicsWorld::OnObjectDestroying(GameObject& object) {
    // Leaves go out before any component of the object is torn down.
    for (std::size_t i = 0; i < object.components().size(); ++i)
        if (auto* c = dynamic_cast<Collider*>(object.components()[i].get())) Unregister(*c);
}

// ---- the step ----

void PhysicsWorld::FixedStep() {
    ++stepCount_;
    IntegrateBodies(world_->fixedDeltaTime());
    FindTriggerPairs();

    // Compare with the overlaps held so far: both lists are sorted by ids.
    events_.clear();
    std::size_t i = 0, j = 0;
    while (i < pairs_.size() || j < newPairs_.size()) {
        if (j == newPairs_.size() || (i < pairs_.size() && pairs_[i] < newPairs_[j])) {
            if (pairs_[i].entered) events_.push_back({EventKind::Exit, pairs_[i]});
            ++i;
        } else if (i == pairs_.size() || newPairs_[j] < pairs_[i]) {
            events_.push_back({EventKind::Enter, newPairs_[j++]});
        } else {
            newPairs_[j].entered = pairs_[i].entered;
            events_.push_back({newPairs_[j].entered ? EventKind::Stay : EventKind::Enter, newPairs_[j++]});
            ++i;
        }
    }
    pairs_.swap(newPairs_);
    std::stable_sort(events_.begin(), events_.end(),
                     [](const Event& x, const Event& y) { return x.kind < y.kind; });

    for (std::size_t k = 0; k < events_.size(); ++k) {
        const Event e = events_[k];
        if (e.kind == EventKind::Enter) {
            Pair* held = FindPair(e.pair);
            if (!held) continue;
            held->entered = true;
        }
        Deliver(e.kind, e.pair);
    }
}

PhysicsWorld::Pair* PhysicsWorld::FindPair(const Pair& pair) {
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), pair);
    if (it != pairs_.end() && it->idA == pair.idA && it->idB == pair.idB && it->a == pair.a &&
        it->b == pair.b)
        return &*it;
    return nullptr;
}

void PhysicsWorld::FindTriggerPairs() {
    newPairs_.clear();
    const std::size_t n = colliders_.size();
    bool anyTrigger = false;
    for (Collider* c : colliders_) anyTrigger = anyTrigger || c->isTrigger;
    if (!anyTrigger) return;

    shapes_.resize(n);
    boxes_.resize(n);
    for (std::size_t k = 0; k < n; ++k) {
        shapes_[k] = colliders_[k]->WorldShape();
        boxes_[k] = shapes_[k].aabb();
    }
    pairGrid_.Build(boxes_);
    pairGrid_.ForEachPair([&](std::uint32_t x, std::uint32_t y) {
        Collider* a = colliders_[x];
        Collider* b = colliders_[y];
        if (!a->isTrigger && !b->isTrigger) return;
        GameObject& oa = a->gameObject();
        GameObject& ob = b->gameObject();
        if (&oa == &ob || !LayersCollide(oa.layer(), ob.layer())) return;
        if (!Collision::Overlaps(shapes_[x], shapes_[y])) return;
        if (a->id_ > b->id_) std::swap(a, b);
        newPairs_.push_back({a->id_, b->id_, a, b});
    });
    std::sort(newPairs_.begin(), newPairs_.end());
}

void PhysicsWorld::Deliver(EventKind kind, const Pair& pair) {
    // Destruction waits for the end of the tick, so both colliders are alive here.
    DeliverTo(pair.a->gameObject(), *pair.b, kind, pair);
    DeliverTo(pair.b->gameObject(), *pair.a, kind, pair);
}

void PhysicsWorld::DeliverTo(GameObject& receiver, Collider& other, EventKind kind, const Pair& pair) {
    // By index: a handler may add components, which then get the event too.
    const auto& components = receiver.components();
    for (std::size_t k = 0; k < components.size(); ++k) {
        Component* c = components[k].get();
        if (c->IsDestroying()) continue;
        // A handler that ended the pair has sent its leave already.
        if (kind != EventKind::Exit && !FindPair(pair)) return;
        switch (kind) {
            case EventKind::Enter:
                c->OnTriggerEnter(other);
                break;
            case EventKind::Stay:
                c->OnTriggerStay(other);
                break;
            case EventKind::Exit:
                c->OnTriggerExit(other);
                break;
        }
    }
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 center, float radius, LayerMask mask,
                                                   bool includeTriggers) const {
    std::vector<Collider*> out;
    Collision::Shape probe = Collision::Shape::Sphere(center, radius);
    for (Collider* c : colliders_) {
        if (!includeTriggers && c->isTrigger) continue;
        if (!mask.Contains(c->gameObject().layer())) continue;
        if (Collision::Overlaps(probe, c->WorldShape())) out.push_back(c);
    }
    std::sort(out.begin(), out.end(),
              [](Collider* a, Collider* b) { return a->colliderId() < b->colliderId(); });
    return out;
}

// ---- bodies and the static world ----

void PhysicsWorld::IntegrateBodies(float dt) {
    for (std::size_t k = 0; k < bodies_.size(); ++k) bodies_[k]->Step(*this, dt);
}

void PhysicsWorld::RebuildStaticsIfStale() {
    if (!staticsDirty_ && staticsBuiltAtStep_ == stepCount_) return;
    statics_.clear();
    for (Collider* c : colliders_)
        if (c->IsStatic()) statics_.push_back(c);
    std::sort(statics_.begin(), statics_.end(),
              [](Collider* a, Collider* b) { return a->colliderId() < b->colliderId(); });
    staticShapes_.resize(statics_.size());
    staticBoxes_.resize(statics_.size());
    for (std::size_t k = 0; k < statics_.size(); ++k) {
        staticShapes_[k] = statics_[k]->WorldShape();
        staticBoxes_[k] = staticShapes_[k].aabb();
    }
    staticGrid_.Build(staticBoxes_);
    staticsBuiltAtStep_ = stepCount_;
    staticsDirty_ = false;
}

Vector3 PhysicsWorld::ResolveAgainstStatic(Collision::Shape& shape, const GameObject& self, int layer,
                                           float maxSlopeCos, std::uint32_t& touched, Vector3* groundNormal) {
    RebuildStaticsIfStale();
    constexpr float kSkin = 1e-4f;
    Vector3 total{};
    const Transform& selfTransform = self.transform();
    // A few rounds settle a shape wedged between several colliders.
    for (int round = 0; round < 4; ++round) {
        bool moved = false;
        Collision::Aabb box = shape.aabb();
        staticGrid_.Query(box, [&](std::uint32_t k) {
            Collider* c = statics_[k];
            if (c->registryIndex_ < 0 || !LayersCollide(layer, c->gameObject().layer())) return;
            if (c->transform().IsChildOf(selfTransform) || selfTransform.IsChildOf(c->transform())) return;
            Collision::Contact contact;
            if (!Collision::Penetration(shape, staticShapes_[k], contact)) return;
            Vector3 push = contact.normal * (contact.depth + kSkin);
            shape.Translate(push);
            total += push;
            moved = true;
            if (contact.normal.y >= maxSlopeCos) {
                touched |= 4u;
                if (groundNormal) *groundNormal = contact.normal;
            } else if (contact.normal.y <= -0.7f) {
                touched |= 2u;
            } else {
                touched |= 1u;
            }
        });
        if (!moved) break;
    }
    if (groundEnabled_) {
        Collision::Aabb box = shape.aabb();
        if (box.min.y < groundHeight_) {
            Vector3 push{0.f, groundHeight_ - box.min.y, 0.f};
            shape.Translate(push);
            total += push;
        }
        if (box.min.y <= groundHeight_ + 1e-3f) {
            touched |= 4u;
            if (groundNormal) *groundNormal = Vector3::up();
        }
    }
    return total;
}

}  // namespace Engine
