#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Prefetch.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace Engine {

PhysicsWorld::PhysicsWorld(World& world) : world_(&world) {
    pairGrid_.SetCellSize(2.f);
    // The step's pairs are sorted before use, so the order they are found in does not matter: a
    // zone's wide trigger is tested against each collider rather than filed in a hundred cells.
    pairGrid_.SetWideBoxesAside(true);
    pairGrid_.SetPairsOnly(true);
    crossGrid_.SetWideBoxesAside(true);
    staticGrid_.SetCellSize(4.f);
}

PhysicsWorld::~PhysicsWorld() {
    for (Collider* c : colliders_) {
        c->registryIndex_ = -1;
        c->physics_ = nullptr;
    }
    for (Rigidbody* body : bodies_)
        if (body) body->bodyIndex_ = -1;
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
    staticsRecheck_ = true;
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
    collider.pairCount_ = 0;
    colliders_.push_back(&collider);
    Slot slot;
    slot.collider = &collider;
    slot.transform = &collider.transform();
    slot.id = collider.id_;
    slot.kind = collider.inputKind_;
    slots_.push_back(slot);
    slotShapes_.emplace_back();
    slotBoxes_.emplace_back();
    slotHits_.emplace_back();
    slotObjects_.push_back(&collider.gameObject());
    slotLayers_.push_back(collider.gameObject().layer());
    slotStatics_.push_back(-1);
    SetCandidate(collider, IsCandidate(collider));
    staticsRecheck_ = true;
}

bool PhysicsWorld::IsCandidate(const Collider& c) const {
    return !c.IsCharacterMover() && c.attachedRigidbody() == nullptr;
}

void PhysicsWorld::SetCandidate(Collider& c, bool candidate) {
    if (candidate == c.candidate_) return;
    c.candidate_ = candidate;
    if (candidate) {
        c.candidateIndex_ = static_cast<std::int32_t>(candidates_.size());
        candidates_.push_back(&c);
        return;
    }
    auto index = static_cast<std::size_t>(c.candidateIndex_);
    Collider* last = candidates_.back();
    candidates_[index] = last;
    last->candidateIndex_ = static_cast<std::int32_t>(index);
    candidates_.pop_back();
    c.candidateIndex_ = -1;
    if (c.inStatics_) {
        c.inStatics_ = false;
        staticsRebuild_ = true;
    }
}

void PhysicsWorld::RecheckCandidatesUnder(GameObject& root) {
    std::vector<GameObject*>& stack = recheckStack_;
    stack.assign(1, &root);
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        for (const auto& component : o->components())
            if (auto* c = dynamic_cast<Collider*>(component.get()); c && c->registryIndex_ >= 0)
                SetCandidate(*c, IsCandidate(*c));
        for (const auto& child : o->children()) stack.push_back(child.get());
    }
}

void PhysicsWorld::Unregister(Collider& collider) {
    if (collider.registryIndex_ < 0) return;
    if (!pairsIndexed_) IndexPairs();
    auto index = static_cast<std::size_t>(collider.registryIndex_);
    Collider* last = colliders_.back();
    colliders_[index] = last;
    last->registryIndex_ = static_cast<std::int32_t>(index);
    colliders_.pop_back();
    collider.registryIndex_ = -1;
    // SetCandidate below drops the collider from the static world by a rebuild, which collects
    // the slots again; a static moved into the freed slot is followed now.
    auto moveLast = [index](auto& list) {
        list[index] = list.back();
        list.pop_back();
    };
    moveLast(slots_);
    moveLast(slotShapes_);
    moveLast(slotBoxes_);
    moveLast(slotHits_);
    moveLast(slotObjects_);
    moveLast(slotLayers_);
    moveLast(slotStatics_);
    if (index < slotStatics_.size() && slotStatics_[index] >= 0)
        staticSlots_[static_cast<std::size_t>(slotStatics_[index])] = static_cast<std::uint32_t>(index);
    SetCandidate(collider, false);
    staticsRecheck_ = true;

    // Its overlaps end now, while both colliders still exist.
    const std::uint32_t first = collider.pairFirst_, count = collider.pairCount_;
    collider.pairCount_ = 0;
    const std::size_t base = ended_.size();
    for (std::uint32_t k = first; k < first + count; ++k) {
        Pair& p = pairs_[pairRefs_[k]];
        if (p.dead) continue;
        p.dead = true;
        --livePairs_;
        if (p.entered) ended_.push_back(p);
    }
    // By index and by copy: a handler may end more pairs, growing the stack.
    for (std::size_t k = base; k < ended_.size(); ++k) {
        const Pair p = ended_[k];
        Deliver(EventKind::Exit, p, -1);
    }
    ended_.resize(base);
}

void PhysicsWorld::Register(Rigidbody& body) {
    if (body.bodyIndex_ < 0) {
        body.bodyIndex_ = static_cast<std::int32_t>(bodies_.size());
        bodies_.push_back(&body);
    }
    RecheckCandidatesUnder(body.gameObject());
    staticsRecheck_ = true;
}

void PhysicsWorld::Unregister(Rigidbody& body) {
    // A gap, closed up at the next step: pickups arriving in hundreds per frame would otherwise
    // each shift the whole list.
    if (body.bodyIndex_ >= 0) {
        bodies_[static_cast<std::size_t>(body.bodyIndex_)] = nullptr;
        body.bodyIndex_ = -1;
        ++bodyGaps_;
    }
    // A body going with its object takes the object's colliders along: nothing turns static.
    if (!body.gameObject().IsDestroying()) RecheckCandidatesUnder(body.gameObject());
    staticsRecheck_ = true;
}

void PhysicsWorld::OnObjectDestroying(GameObject& object) {
    // Leaves go out before any component of the object is torn down.
    for (std::size_t i = 0; i < object.components().size(); ++i)
        if (auto* c = dynamic_cast<Collider*>(object.components()[i].get())) Unregister(*c);
}

// ---- the colliders' cached shapes ----

void PhysicsWorld::PrefetchSlot(std::uint32_t index) const {
    // What SlotShape and the step's gathering read of a collider: the run from its physics fields
    // through its authored values (the centre at the end of the base, the subclass's fields just
    // after; at most 40 bytes, one line or two) and its transform's stamp (the transform's own
    // fields just after its component base); its object's layer is kept in slotLayers_.
    // Hints only: a wrong guess costs nothing but the hint.
    const Slot& slot = slots_[index];
    const char* values = reinterpret_cast<const char*>(&slot.collider->physics_);
    Prefetch(values);
    Prefetch(values + 39);
    Prefetch(static_cast<const Component*>(slot.transform) + 1);
}

void PhysicsWorld::ReadShapeInputs(const Slot& slot, float* out) {
    const Collider& c = *slot.collider;
    out[0] = c.center.x;
    out[1] = c.center.y;
    out[2] = c.center.z;
    switch (slot.kind) {
        case Collider::InputKind::Centre:
            break;
        case Collider::InputKind::Box: {
            const auto& box = static_cast<const BoxCollider&>(c);
            out[3] = box.size.x;
            out[4] = box.size.y;
            out[5] = box.size.z;
            break;
        }
        case Collider::InputKind::Sphere:
            out[3] = static_cast<const SphereCollider&>(c).radius;
            break;
        case Collider::InputKind::Capsule: {
            const auto& capsule = static_cast<const CapsuleCollider&>(c);
            out[3] = capsule.radius;
            out[4] = capsule.height;
            out[5] = static_cast<float>(capsule.direction);
            break;
        }
        case Collider::InputKind::Mover: {
            const auto& mover = static_cast<const CharacterMover&>(c);
            out[3] = mover.radius;
            out[4] = mover.height;
            break;
        }
    }
}

const Collision::Shape& PhysicsWorld::SlotShape(std::uint32_t index, bool* changed) {
    Slot& slot = slots_[index];
    float inputs[kShapeInputs] = {};
    ReadShapeInputs(slot, inputs);
    const std::uint32_t stamp = slot.transform->ChangeStamp();
    Collision::Shape& shape = slotShapes_[index];
    if (slot.valid && stamp == slot.stamp && std::memcmp(inputs, slot.inputs, sizeof inputs) == 0) return shape;
    const Collision::Shape next = slot.collider->WorldShape();
    std::memcpy(slot.inputs, inputs, sizeof inputs);
    slot.stamp = stamp;
    if (slot.valid && std::memcmp(&next, &shape, sizeof next) == 0) return shape;
    shape = next;
    slotBoxes_[index] = next.aabb();
    slot.valid = true;
    ++slot.version;
    if (changed) *changed = true;
    return shape;
}

// ---- the step ----

void PhysicsWorld::FixedStep() {
    ++stepCount_;
    IntegrateBodies(world_->fixedDeltaTime());
    FindTriggerPairs();

    // Compare with the overlaps held so far: both lists are sorted by ids. A dead pair has
    // had its leave already; if it overlaps again, it enters again.
    exits_.clear();
    enters_.clear();
    stays_.clear();
    std::size_t i = 0, j = 0;
    while (i < pairs_.size() || j < newPairs_.size()) {
        if (j == newPairs_.size() || (i < pairs_.size() && pairs_[i] < newPairs_[j])) {
            if (pairs_[i].entered && !pairs_[i].dead) exits_.push_back(pairs_[i]);
            ++i;
        } else if (i == pairs_.size() || newPairs_[j] < pairs_[i]) {
            enters_.push_back(static_cast<std::uint32_t>(j++));
        } else {
            bool held = pairs_[i].entered && !pairs_[i].dead;
            newPairs_[j].entered = held;
            (held ? stays_ : enters_).push_back(static_cast<std::uint32_t>(j++));
            ++i;
        }
    }
    pairs_.swap(newPairs_);
    livePairs_ = pairs_.size();
    pairsIndexed_ = false;

    for (const Pair& p : exits_) Deliver(EventKind::Exit, p, -1);
    for (std::uint32_t k : enters_) {
        if (pairs_[k].dead) continue;
        pairs_[k].entered = true;
        Deliver(EventKind::Enter, pairs_[k], k);
    }
    for (std::uint32_t k : stays_)
        if (!pairs_[k].dead) Deliver(EventKind::Stay, pairs_[k], k);
}

void PhysicsWorld::IndexPairs() {
    pairsIndexed_ = true;
    for (Collider* c : colliders_) c->pairCount_ = 0;
    for (const Pair& p : pairs_) {
        ++p.a->pairCount_;
        ++p.b->pairCount_;
    }
    std::uint32_t next = 0;
    for (Collider* c : colliders_) {
        c->pairFirst_ = next;
        next += c->pairCount_;
        c->pairCount_ = 0;
    }
    pairRefs_.resize(next);
    for (std::size_t k = 0; k < pairs_.size(); ++k) {
        const Pair& p = pairs_[k];
        pairRefs_[p.a->pairFirst_ + p.a->pairCount_++] = static_cast<std::uint32_t>(k);
        pairRefs_[p.b->pairFirst_ + p.b->pairCount_++] = static_cast<std::uint32_t>(k);
    }
}

void PhysicsWorld::FindTriggerPairs() {
    newPairs_.clear();
    // The pair lists sized once for a pair per collider and more: a crowd gathering round the
    // player would otherwise grow them to a new high every few steps.
    if (const std::size_t room = 2 * colliders_.size(); newPairs_.capacity() < room) {
        for (auto* list : {&newPairs_, &pairs_, &exits_}) list->reserve(room);
        enters_.reserve(room);
        stays_.reserve(room);
    }
    // The static world is never a trigger, so static colliders never pair with each other: the
    // grid of this step holds only the rest (triggers, characters, bodies), and each trigger among
    // them looks into the static grid, which is rebuilt only when the static world changes. A
    // level's thousands of props, walls and grounds cost nothing per step while they stand still.
    RefreshStatics();
    // Everything the pair test reads, side by side: the colliders themselves are scattered
    // over the heap and would miss the cache for every candidate.
    // Each trigger looks into the static world as it is gathered, while its slot is at hand.
    const auto restart = [this] {
        dynamic_.clear();
        dynamicSlots_.clear();
        boxes_.clear();
        proxies_.clear();
        triggerMarks_.clear();
        staticHitsNext_.clear();
        newPairs_.clear();
    };
    restart();
    bool anyTrigger = false;
    // A layer changed anywhere since the last step: every slot's is read again from its object.
    if (GameObject::layerChanges() != layersSeen_) {
        layersSeen_ = GameObject::layerChanges();
        for (std::size_t k = 0; k < slots_.size(); ++k) slotLayers_[k] = slotObjects_[k]->layer();
    }
    const auto count = static_cast<std::uint32_t>(slots_.size());
    for (std::uint32_t i = 0; i < count; ++i) {
        // Statics are passed over here: their memory is not asked for.
        if (i + kPrefetchAhead < count && slotStatics_[i + kPrefetchAhead] < 0) PrefetchSlot(i + kPrefetchAhead);
        if (slotStatics_[i] >= 0) continue;
        Collider* c = slots_[i].collider;
        if (c->candidate_ && !c->isTrigger) {
            // A trigger turned solid (or a solid one not yet filed): it joins the static world
            // before anything is paired, and the gathering begins again.
            staticsRebuild_ = true;
            RefreshStatics();
            restart();
            anyTrigger = false;
            i = ~0u;
            continue;
        }
        SlotShape(i);
        GameObject* o = slotObjects_[i];
        const bool trigger = c->isTrigger;
        anyTrigger = anyTrigger || trigger;
        dynamic_.push_back(c);
        dynamicSlots_.push_back(i);
        boxes_.push_back(slotBoxes_[i]);
        proxies_.push_back({slots_[i].id, o, slotLayers_[i], trigger});
        triggerMarks_.push_back(trigger ? 1 : 0);
        if (trigger) FindStaticHits(static_cast<std::uint32_t>(dynamic_.size() - 1));
    }
    if (!anyTrigger) return;
    PairDynamic();
    staticHits_.swap(staticHitsNext_);
    staticMoves_.clear();
    std::sort(newPairs_.begin(), newPairs_.end());
}

void PhysicsWorld::FindStaticHits(std::uint32_t k) {
    const Proxy& proxy = proxies_[k];
    const struct {
        GameObject* object;
        int layer;
        std::uint32_t id;
        // The layers it ignores (LayersCollide): none, the common case, or some.
        std::uint32_t ignores;
    } t{proxy.object, proxy.layer, proxy.id,
        proxy.layer >= 0 && proxy.layer < Layers::kCount ? ignoreMatrix_[static_cast<std::size_t>(proxy.layer)] : 0u};
    // A trigger whose layer meets none of the statics' layers (a zombie's sight over a ground on a
    // layer of its own) has nothing there to find. What it keeps for the next step is left as it
    // was: it holds an older step's, which no later step takes for its last.
    if (t.ignores != 0 && !StaticWorldMeets(t.ignores)) return;
    const std::uint32_t slot = dynamicSlots_[k];
    StaticHits& hits = slotHits_[slot];
    const auto first = static_cast<std::uint32_t>(staticHitsNext_.size());
    Collider* trigger = dynamic_[k];
    const Collision::Shape& shape = slotShapes_[slot];
    // Standing still in an unchanged static world: the same shapes overlap as before, unless a
    // static that moved meets it.
    if (hits.step + 1 == stepCount_ && hits.epoch == staticsEpoch_ && hits.version == slots_[slot].version &&
        std::none_of(staticMoves_.begin(), staticMoves_.end(),
                     [&](const Collision::Aabb& moved) { return moved.Overlaps(boxes_[k]); })) {
        staticHitsNext_.insert(staticHitsNext_.end(), staticHits_.begin() + hits.first,
                               staticHits_.begin() + hits.first + hits.count);
    } else {
        // Statics on a layer the trigger ignores go untested (a zombie's sight over the ground);
        // the overlaps found are then not all there are, and are not kept for the next step,
        // as layers may change while the shapes stand still.
        bool passedOver = false;
        staticGrid_.Query(boxes_[k], [&](std::uint32_t j) {
            const GameObject* o = staticObjects_[j];
            if (o == t.object) return;
            // A trigger on a layer that meets every layer does not need the other's.
            if (t.ignores != 0 && !LayersCollide(t.layer, o->layer())) {
                passedOver = true;
                return;
            }
            // The shapes in the order of the registry, as one grid over everything would test
            // them; a capsule and a box are tested the same way round in either order.
            const std::uint32_t staticSlot = staticSlots_[j];
            const Collision::Shape& other = slotShapes_[staticSlot];
            const bool triggerFirst = shape.kind != other.kind ? true : slot < staticSlot;
            if (Collision::NarrowOverlaps(triggerFirst ? shape : other, triggerFirst ? other : shape))
                staticHitsNext_.push_back(j);
        });
        hits.version = slots_[slot].version;
        // No rebuild of the static world is ever 0 (the first one is 1).
        hits.epoch = passedOver ? 0 : staticsEpoch_;
    }
    hits.first = first;
    hits.count = static_cast<std::uint32_t>(staticHitsNext_.size()) - first;
    hits.step = stepCount_;
    // Objects and layers are read as they are now: either may change without the shapes.
    for (std::uint32_t h = first; h < staticHitsNext_.size(); ++h) {
        const std::uint32_t j = staticHitsNext_[h];
        const GameObject* o = staticObjects_[j];
        if (o == t.object || (t.ignores != 0 && !LayersCollide(t.layer, o->layer()))) continue;
        AddPair(trigger, t.id, statics_[j], staticIds_[j]);
    }
}

bool PhysicsWorld::StaticWorldMeets(std::uint32_t ignores) {
    StaticLayers& seen = staticLayers_;
    if (seen.membership != staticsMembership_ || seen.layerChanges != GameObject::layerChanges()) {
        seen.membership = staticsMembership_;
        seen.layerChanges = GameObject::layerChanges();
        seen.mask = 0;
        seen.outside = false;
        for (const GameObject* o : staticObjects_) {
            const int layer = o->layer();
            if (layer >= 0 && layer < Layers::kCount) {
                seen.mask |= 1u << layer;
            } else {
                seen.outside = true;
            }
        }
    }
    return seen.outside || (seen.mask & ~ignores) != 0;
}

void PhysicsWorld::AddPair(Collider* a, std::uint32_t idA, Collider* b, std::uint32_t idB) {
    if (idA < idB) {
        newPairs_.push_back({std::uint64_t{idA} << 32 | idB, a, b});
    } else {
        newPairs_.push_back({std::uint64_t{idB} << 32 | idA, b, a});
    }
}

void PhysicsWorld::TestDynamicPair(std::uint32_t x, std::uint32_t y) {
    if (y < x) std::swap(x, y);
    // The lower index first, as one grid over everything would test them. Every caller found the
    // two boxes overlapping.
    if (proxies_[x].object == proxies_[y].object) return;
    if (!Collision::NarrowOverlaps(slotShapes_[dynamicSlots_[x]], slotShapes_[dynamicSlots_[y]])) return;
    AddPair(dynamic_[x], proxies_[x].id, dynamic_[y], proxies_[y].id);
}

void PhysicsWorld::PairDynamic() {
    // One grid over every collider would look at each detection sphere together with every
    // character near it, although its layer can meet only the player's: the candidates per
    // sphere, and so the cost, grow with the crowd. So the colliders are sorted by layer and
    // only groups whose layers meet are paired, each pair of groups the cheapest way.
    const std::size_t n = dynamic_.size();
    for (LayerGroup& g : groups_) {
        g.members.clear();
        g.triggers = 0;
        g.extentSum = 0;
    }
    for (std::size_t k = 0; k < n; ++k) {
        const int layer = proxies_[k].layer;
        // Layers outside the table meet everything (see LayersCollide): one group for all of them.
        const std::size_t g = layer >= 0 && layer < Layers::kCount ? static_cast<std::size_t>(layer) : kOutsideGroup;
        LayerGroup& group = groups_[g];
        group.members.push_back(static_cast<std::uint32_t>(k));
        group.triggers += triggerMarks_[k];
        const Collision::Aabb& b = boxes_[k];
        group.extentSum += std::max(b.max.x - b.min.x, b.max.z - b.min.z);
    }
    auto groupLayer = [](std::size_t g) { return g == kOutsideGroup ? -1 : static_cast<int>(g); };

    for (std::size_t ga = 0; ga < groups_.size(); ++ga) {
        const LayerGroup& a = groups_[ga];
        if (a.members.empty()) continue;
        for (std::size_t gb = ga; gb < groups_.size(); ++gb) {
            const LayerGroup& b = groups_[gb];
            if (b.members.empty() || (a.triggers == 0 && b.triggers == 0)) continue;
            if (!LayersCollide(groupLayer(ga), groupLayer(gb))) continue;
            if (ga == gb) {
                PairWithin(a);
            } else {
                PairBetween(a, b);
            }
        }
    }
}

void PhysicsWorld::PairWithin(const LayerGroup& group) {
    const auto test = [this](std::uint32_t x, std::uint32_t y) { TestDynamicPair(x, y); };
    if (group.members.size() == dynamic_.size()) {
        // Everything on one layer: the step's own lists serve as they are.
        pairGrid_.Build(boxes_, triggerMarks_);
        pairGrid_.ForEachMarkedPair(test);
        return;
    }
    groupBoxes_.clear();
    groupMarks_.clear();
    for (std::uint32_t k : group.members) {
        groupBoxes_.push_back(boxes_[k]);
        groupMarks_.push_back(triggerMarks_[k]);
    }
    pairGrid_.Build(groupBoxes_, groupMarks_);
    pairGrid_.ForEachMarkedPair(
        [&](std::uint32_t x, std::uint32_t y) { TestDynamicPair(group.members[x], group.members[y]); });
}

void PhysicsWorld::PairBetween(const LayerGroup& a, const LayerGroup& b) {
    // A pair needs a trigger on one side at least.
    const std::size_t na = a.members.size(), nb = b.members.size();
    if (na * nb <= 256 || std::min(na, nb) <= 4) {
        // One walk over the larger group, each of its boxes tested against the few of the other
        // (the player's colliders against every zombie's), first against the box round them all:
        // a box missing that misses each of them. The pairs are sorted after, so the order they
        // are found in does not matter.
        const LayerGroup& few = na <= nb ? a : b;
        const LayerGroup& many = na <= nb ? b : a;
        // Boxes with a NaN overlap nothing, so they are left out of the box round them all.
        constexpr float kInf = std::numeric_limits<float>::infinity();
        Collision::Aabb round{{kInf, kInf, kInf}, {-kInf, -kInf, -kInf}};
        for (std::uint32_t x : few.members) {
            const Collision::Aabb& bx = boxes_[x];
            if (bx.min.x < round.min.x) round.min.x = bx.min.x;
            if (bx.min.y < round.min.y) round.min.y = bx.min.y;
            if (bx.min.z < round.min.z) round.min.z = bx.min.z;
            if (bx.max.x > round.max.x) round.max.x = bx.max.x;
            if (bx.max.y > round.max.y) round.max.y = bx.max.y;
            if (bx.max.z > round.max.z) round.max.z = bx.max.z;
        }
        for (std::uint32_t y : many.members) {
            const Collision::Aabb& by = boxes_[y];
            if (!round.Overlaps(by)) continue;
            const bool yTrigger = triggerMarks_[y] != 0;
            for (std::uint32_t x : few.members)
                if ((yTrigger || triggerMarks_[x]) && boxes_[x].Overlaps(by)) TestDynamicPair(x, y);
        }
        return;
    }
    // Grid the smaller group with cells about as wide as the other group's boxes, so each of
    // those looks into a few cells only, then look the other group's boxes up in it.
    const LayerGroup& built = na <= nb ? a : b;
    const LayerGroup& looking = na <= nb ? b : a;
    const float meanExtent = looking.extentSum / static_cast<float>(looking.members.size());
    groupBoxes_.clear();
    for (std::uint32_t k : built.members) groupBoxes_.push_back(boxes_[k]);
    crossGrid_.SetCellSize(std::max(pairGrid_.cellSize(), meanExtent));
    crossGrid_.Build(groupBoxes_);
    for (std::uint32_t q : looking.members) {
        const bool qTrigger = triggerMarks_[q] != 0;
        if (!qTrigger && built.triggers == 0) continue;
        crossGrid_.Query(boxes_[q], [&](std::uint32_t local) {
            const std::uint32_t k = built.members[local];
            if (qTrigger || triggerMarks_[k]) TestDynamicPair(q, k);
        });
    }
}

void PhysicsWorld::Deliver(EventKind kind, const Pair& pair, std::int64_t held) {
    // Copies: a handler may end the pair. Destruction waits for the end of the tick, so both
    // colliders are alive here.
    Collider* a = pair.a;
    Collider* b = pair.b;
    DeliverTo(a->gameObject(), *b, kind, held);
    DeliverTo(b->gameObject(), *a, kind, held);
}

void PhysicsWorld::DeliverTo(GameObject& receiver, Collider& other, EventKind kind, std::int64_t held) {
    // Components whose type leaves this hook empty are passed over without a call, and an object
    // with no such component at all (most, for stays) without a look at its components.
    const std::uint8_t hook = kind == EventKind::Enter  ? kTriggerEnterHook
                              : kind == EventKind::Stay ? kTriggerStayHook
                                                        : kTriggerExitHook;
    if (!(receiver.componentHooks() & hook)) return;
    // By index: a handler may add components, which then get the event too.
    const auto& components = receiver.components();
    for (std::size_t k = 0; k < components.size(); ++k) {
        // A handler that ended the pair has sent its leave already.
        if (held >= 0 && pairs_[static_cast<std::size_t>(held)].dead) return;
        Component* c = components[k].get();
        if (!(c->hooks() & hook) || c->IsDestroying()) continue;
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

// ---- bodies and the static world ----

void PhysicsWorld::IntegrateBodies(float dt) {
    // A step reaches no game code, so no body comes or goes during the walk.
    if (bodyGaps_ == 0) {
        for (std::size_t k = 0; k < bodies_.size(); ++k) bodies_[k]->Step(*this, dt);
        return;
    }
    // The gaps close up in the same walk, keeping the bodies' order.
    std::size_t out = 0;
    for (std::size_t k = 0; k < bodies_.size(); ++k) {
        Rigidbody* body = bodies_[k];
        if (!body) continue;
        body->bodyIndex_ = static_cast<std::int32_t>(out);
        bodies_[out++] = body;
        body->Step(*this, dt);
    }
    bodies_.resize(out);
    bodyGaps_ = 0;
}

void PhysicsWorld::BringStaticsUpToDate() {
    staticsCheckedAtStep_ = stepCount_;
    const bool recheck = staticsRecheck_;
    staticsRecheck_ = false;
    // A reparenting may have put a collider under a body or taken it out of one.
    if (hierarchySeen_ != world_->hierarchyVersion()) {
        hierarchySeen_ = world_->hierarchyVersion();
        for (Collider* c : colliders_) SetCandidate(*c, IsCandidate(*c));
    }
    // Which colliders make up the static world changes rarely; where they stand, more often. One
    // walk looks at both, each collider's authored values once. After a change of registrations
    // it goes over every candidate; otherwise over the statics only, and a trigger among the
    // candidates that turned solid is noticed where the step gathers the triggers (see
    // FindTriggerPairs), which reads that flag anyway.
    // Statics that moved (a tree shaking as it is chopped, a crate pushed along) change their own
    // shapes and boxes only: those are copied, and the grid files again only the boxes that left
    // their cells, so that it answers as one built again would, entry for entry.
    bool membership = staticsRebuild_;
    movedStatics_.clear();
    crossedStatics_.clear();
    const auto noteShape = [&](std::uint32_t slot) {
        bool changed = false;
        SlotShape(slot, &changed);
        if (!changed) return;
        const auto k = static_cast<std::uint32_t>(slotStatics_[slot]);
        if (!staticGrid_.SameCells(staticBoxes_[k], slotBoxes_[slot])) crossedStatics_.push_back(k);
        movedStatics_.push_back(k);
    };
    if (!membership && recheck) {
        for (std::size_t i = 0, count = candidates_.size(); i < count; ++i) {
            // The collider itself two steps ahead, then (once its slot index is in) its slot's memory.
            if (i + kPrefetchAhead < count) Prefetch(&candidates_[i + kPrefetchAhead]->center);
            // Only for statics: a trigger among the candidates is looked at no further here.
            if (i + kPrefetchAhead / 2 < count)
                if (const Collider* ahead = candidates_[i + kPrefetchAhead / 2]; ahead->inStatics_)
                    PrefetchSlot(static_cast<std::uint32_t>(ahead->registryIndex_));
            const Collider* c = candidates_[i];
            if (c->isTrigger == c->inStatics_) {
                membership = true;
                break;
            }
            if (c->inStatics_) noteShape(static_cast<std::uint32_t>(c->registryIndex_));
        }
    } else if (!membership) {
        for (std::size_t k = 0, count = statics_.size(); k < count; ++k) {
            if (k + kPrefetchAhead < count) Prefetch(&statics_[k + kPrefetchAhead]->center);
            if (k + kPrefetchAhead / 2 < count) PrefetchSlot(staticSlots_[k + kPrefetchAhead / 2]);
            if (statics_[k]->isTrigger) {
                membership = true;
                break;
            }
            noteShape(staticSlots_[k]);
        }
    }
    if (!membership) {
        if (movedStatics_.empty()) return;
        bool unbounded = false;
        for (std::uint32_t k : movedStatics_) {
            const std::uint32_t slot = staticSlots_[k];
            const Collision::Aabb box = slotBoxes_[slot];
            const Collision::Aabb swept{Vector3::Min(staticBoxes_[k].min, box.min),
                                        Vector3::Max(staticBoxes_[k].max, box.max)};
            // One coming from (or going to) a place with a NaN has no box round both that a
            // trigger's could be compared with: it would meet none, although the static may now
            // stand in a trigger.
            unbounded = unbounded || !(swept.min.x <= swept.max.x && swept.min.y <= swept.max.y &&
                                       swept.min.z <= swept.max.z);
            staticMoves_.push_back(swept);
            staticBoxes_[k] = box;
        }
        if (unbounded || staticMoves_.size() > kMaxStaticMoves) {
            ++staticsEpoch_;
            staticMoves_.clear();
        }
        if (!crossedStatics_.empty() && !staticGrid_.Update(staticBoxes_, crossedStatics_))
            staticGrid_.Build(staticBoxes_);
        return;
    }
    staticsRebuild_ = false;
    ++staticsEpoch_;
    staticMoves_.clear();

    if (membership) {
        ++staticsMembership_;
        for (std::uint32_t slot : staticSlots_)
            if (slot < slotStatics_.size()) slotStatics_[slot] = -1;
        statics_.clear();
        for (Collider* c : candidates_) {
            c->inStatics_ = !c->isTrigger;
            if (c->inStatics_) statics_.push_back(c);
        }
        std::sort(statics_.begin(), statics_.end(),
                  [](Collider* a, Collider* b) { return a->colliderId() < b->colliderId(); });
        staticSlots_.resize(statics_.size());
        staticObjects_.resize(statics_.size());
        staticIds_.resize(statics_.size());
        for (std::size_t k = 0; k < statics_.size(); ++k) {
            const auto slot = static_cast<std::uint32_t>(statics_[k]->registryIndex_);
            staticSlots_[k] = slot;
            slotStatics_[slot] = static_cast<std::int32_t>(k);
            staticObjects_[k] = slotObjects_[slot];
            staticIds_[k] = slots_[slot].id;
        }
    }
    staticBoxes_.resize(statics_.size());
    for (std::size_t k = 0; k < statics_.size(); ++k) {
        // Without a change of membership every static was brought up to date above.
        const std::uint32_t slot = staticSlots_[k];
        if (membership) SlotShape(slot);
        staticBoxes_[k] = slotBoxes_[slot];
    }
    staticGrid_.Build(staticBoxes_);
}

Vector3 PhysicsWorld::ResolveAgainstStatic(Collision::Shape& shape, const GameObject& self, int layer,
                                           float maxSlopeCos, std::uint32_t& touched, Vector3* groundNormal) {
    RefreshStatics();
    constexpr float kSkin = 1e-4f;
    Vector3 total{};
    const Transform& selfTransform = self.transform();
    // The shape's box, worked out again after each push only: a round, and the ground after the
    // rounds, begin from the box the last push left.
    Collision::Aabb current = shape.aabb();
    // A few rounds settle a shape wedged between several colliders.
    for (int round = 0; round < 4; ++round) {
        bool moved = false;
        // The query matched the boxes against the shape as the round began; a push during the
        // round moves it, and its box is worked out again for the candidates after.
        const Collision::Aabb box = current;
        staticGrid_.Query(box, [&](std::uint32_t k) {
            Collider* c = statics_[k];
            if (c->registryIndex_ < 0 || !LayersCollide(layer, c->gameObject().layer())) return;
            if (c->transform().IsChildOf(selfTransform) || selfTransform.IsChildOf(c->transform())) return;
            if (moved && !current.Overlaps(staticBoxes_[k])) return;
            Collision::Contact contact;
            if (!Collision::NarrowPenetration(shape, slotShapes_[staticSlots_[k]], contact)) return;
            Vector3 push = contact.normal * (contact.depth + kSkin);
            shape.Translate(push);
            current = shape.aabb();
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
        const Collision::Aabb box = current;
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
