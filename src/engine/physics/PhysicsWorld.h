#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionShapes.h"
#include "engine/physics/SpatialGrid.h"

namespace Engine {

class CharacterMover;
class Rigidbody;

// The physics of a world: `world.Module<PhysicsWorld>()`. Each fixed step it moves the rigid
// bodies, then finds the trigger overlaps and reports them.
//
// Trigger rules:
// - a pair of colliders reports when at least one of them is a trigger, both are enabled on
//   active objects, they sit on different objects and their layers are not set to ignore
//   each other. Static triggers touching static colliders report too.
// - per step, leaves are delivered first, then enters, then stays, each in order of the
//   colliders' ids; stay starts on the step after the enter.
// - each event goes to every component of one object with the other object's collider,
//   then the other way round (lower id first). Components already being destroyed get none.
// - a collider that is disabled, deactivated or destroyed leaves its overlaps at once.
// Handlers may destroy, deactivate or create objects; a pair they end gets its leave at once
// and no further enter or stay, and a pair whose enter was not delivered yet ends silently.
class PhysicsWorld final : public WorldModule {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;

    // The pull on rigid bodies and what characters fall by.
    Vector3 gravity() const { return gravity_; }
    void SetGravity(Vector3 g) { gravity_ = g; }
    // An endless horizontal floor under everything.
    float groundHeight() const { return groundHeight_; }
    void SetGroundHeight(float y) { groundHeight_ = y; }
    bool groundEnabled() const { return groundEnabled_; }
    void SetGroundEnabled(bool on) { groundEnabled_ = on; }
    // Broadphase cell edge; about twice the size of a typical collider works best.
    float cellSize() const { return pairGrid_.cellSize(); }
    void SetCellSize(float size);

    // A global layer matrix: ignored layer pairs neither trigger nor collide.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;

    // The colliders taking part now (enabled, on active objects).
    const std::vector<Collider*>& colliders() const { return colliders_; }
    // Number of trigger overlaps currently held.
    std::size_t triggerOverlapCount() const { return livePairs_; }
    // Physics steps run so far.
    std::uint64_t stepCount() const { return stepCount_; }

    void FixedStep() override;
    void OnObjectDestroying(GameObject& object) override;

    // Pushes `shape` out of the static world and the ground. `self` (a character or a body)
    // never collides with colliders in its own object tree. Returns the sum of the pushes
    // and ORs the directions hit into `touched` (bit 0 sides, bit 1 above, bit 2 below).
    Vector3 ResolveAgainstStatic(Collision::Shape& shape, const GameObject& self, int layer,
                                 float maxSlopeCos, std::uint32_t& touched, Vector3* groundNormal = nullptr);

    // Used by colliders and bodies as they turn on and off.
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);

private:
    friend class Collider;
    // What the step needs of each collider taking part, in the registry's order, so that the step
    // walks these arrays instead of the colliders scattered over the heap: a collider that did not
    // move costs a look at its transform's stamp and at its authored values, nothing more.
    static constexpr int kShapeInputs = 6;
    struct Slot {
        Collider* collider = nullptr;
        const Transform* transform = nullptr;
        // The transform's change stamp and the authored values the cached shape was worked out at.
        std::uint32_t stamp = 0;
        float inputs[kShapeInputs] = {};
        // Moves each time the shape comes out different from the one before (worked out again
        // the same to the bit, it stays).
        std::uint32_t version = 0;
        std::uint32_t id = 0;
        Collider::InputKind kind = Collider::InputKind::Centre;
        bool valid = false;
    };
    // A trigger's overlaps with the static world found at the last step (a range of
    // staticHits_), with the shape version and the static world they were found for: a trigger
    // standing still in an unchanged world keeps them without a search.
    struct StaticHits {
        std::uint32_t first = 0;
        std::uint32_t count = 0;
        std::uint32_t version = 0;
        std::uint64_t step = ~0ull;
        std::uint64_t epoch = 0;
    };
    // The cached world shape of slot `index`, worked out again only when the transform or an
    // authored value changed since. Sets `*changed` when the shape came out different.
    const Collision::Shape& SlotShape(std::uint32_t index, bool* changed = nullptr);
    static void ReadShapeInputs(const Slot& slot, float* out);
    // Walks over the slots ask for the colliders' memory this many slots ahead.
    static constexpr std::uint32_t kPrefetchAhead = 8;
    void PrefetchSlot(std::uint32_t index) const;

    enum class EventKind : std::uint8_t { Exit, Enter, Stay };
    struct Pair {
        std::uint64_t key = 0;  // lower id in the high half: sorts by (idA, idB)
        Collider* a = nullptr;
        Collider* b = nullptr;
        // Its enter has been delivered, so its end owes a leave.
        bool entered = false;
        // Ended by a collider leaving the world during the step; dropped at the next step.
        bool dead = false;
        bool operator<(const Pair& o) const { return key < o.key; }
    };

    // The step's colliders outside the static world on one layer (indices into dynamic_, in order).
    struct LayerGroup {
        std::vector<std::uint32_t> members;
        std::uint32_t triggers = 0;
        // Of the members' ground-plane extents (the larger side of each box).
        float extentSum = 0;
    };
    static constexpr std::size_t kOutsideGroup = Layers::kCount;

    void IntegrateBodies(float dt);
    void FindTriggerPairs();
    void PairDynamic();
    void PairWithin(const LayerGroup& group);
    void PairBetween(const LayerGroup& a, const LayerGroup& b);
    // Indices into dynamic_: adds the pair if the shapes overlap and sit on different objects.
    void TestDynamicPair(std::uint32_t x, std::uint32_t y);
    // The overlaps of the step's trigger `k` (an index into dynamic_) with the static world.
    void FindStaticHits(std::uint32_t k);
    // With the colliders' ids, read from the step's own lists rather than the colliders.
    void AddPair(Collider* a, std::uint32_t idA, Collider* b, std::uint32_t idB);
    // Lets every collider find its own pairs without a search (see Collider::pairFirst_);
    // built when a collider first leaves during a step.
    void IndexPairs();
    // `held` is the pair's index in pairs_ for enter and stay, which stop once it is dead.
    void Deliver(EventKind kind, const Pair& pair, std::int64_t held);
    void DeliverTo(GameObject& receiver, Collider& other, EventKind kind, std::int64_t held);
    bool LayersCollide(int a, int b) const;
    // Brings the static world up to date: checked at most once per step (or after a change of
    // registrations) and rebuilt only when a static collider came, went, moved or changed.
    // Inline: every mover's every push asks, and all but the first ask of a step find it done.
    void RefreshStatics() {
        if (staticsRecheck_ || staticsRebuild_ || staticsCheckedAtStep_ != stepCount_) BringStaticsUpToDate();
    }
    void BringStaticsUpToDate();
    // Solid-or-not aside, whether a collider would be static: not a character, no body.
    bool IsCandidate(const Collider& c) const;
    void SetCandidate(Collider& c, bool candidate);
    void RecheckCandidatesUnder(GameObject& root);

    World* world_;
    Vector3 gravity_{0.f, -9.81f, 0.f};
    float groundHeight_ = 0.f;
    bool groundEnabled_ = true;
    std::array<std::uint32_t, Layers::kCount> ignoreMatrix_{};

    std::uint32_t nextColliderId_ = 1;
    std::uint64_t stepCount_ = 0;
    std::vector<Collider*> colliders_;
    // Beside colliders_, index for index.
    std::vector<Slot> slots_;
    std::vector<Collision::Shape> slotShapes_;
    std::vector<Collision::Aabb> slotBoxes_;
    std::vector<StaticHits> slotHits_;
    std::vector<GameObject*> slotObjects_;
    // Their objects' layers as of GameObject::layerChanges() == layersSeen_: the gathering reads
    // these rather than every object, one cache line each, every step.
    std::vector<int> slotLayers_;
    std::uint64_t layersSeen_ = 0;
    // Where each sits in statics_, or -1.
    std::vector<std::int32_t> slotStatics_;
    // In the order they came; a body leaving leaves a null until the next step closes the gaps.
    std::vector<Rigidbody*> bodies_;
    std::size_t bodyGaps_ = 0;

    // Trigger overlaps held since the last step, sorted by ids; indices stay put until the next step.
    std::vector<Pair> pairs_;
    std::size_t livePairs_ = 0;
    std::vector<std::uint32_t> pairRefs_;
    bool pairsIndexed_ = false;
    std::vector<Pair> newPairs_;
    std::vector<Pair> exits_;
    std::vector<std::uint32_t> enters_;
    std::vector<std::uint32_t> stays_;

    // Reused every step: the colliders outside the static world, and their grid.
    std::vector<Collider*> dynamic_;
    // Their slots.
    std::vector<std::uint32_t> dynamicSlots_;
    SpatialGrid pairGrid_;
    std::vector<Collision::Aabb> boxes_;
    struct Proxy {
        std::uint32_t id;
        GameObject* object;
        int layer;
        bool trigger;
    };
    std::vector<Proxy> proxies_;

    std::vector<std::uint8_t> triggerMarks_;
    std::array<LayerGroup, Layers::kCount + 1> groups_;
    std::vector<Collision::Aabb> groupBoxes_;
    std::vector<std::uint8_t> groupMarks_;
    SpatialGrid crossGrid_;
    // Leaves owed by colliders leaving mid-step; a stack, as a handler may make another leave.
    std::vector<Pair> ended_;

    // The static world (in id order) and the colliders that are static or would be as solids.
    SpatialGrid staticGrid_;
    std::vector<Collider*> statics_;
    std::vector<std::uint32_t> staticSlots_;
    // Beside statics_: what a trigger's search reads of each, so that it reads neither their
    // slots nor, on a layer meeting every other, their objects.
    std::vector<GameObject*> staticObjects_;
    std::vector<std::uint32_t> staticIds_;
    // Their boxes as the grid holds them. Their shapes are their slots' own (slotShapes_), which
    // for a static change only as these do, when the static world is brought up to date.
    std::vector<Collision::Aabb> staticBoxes_;
    std::vector<Collider*> candidates_;
    std::vector<GameObject*> recheckStack_;
    std::uint64_t staticsCheckedAtStep_ = ~0ull;
    std::uint64_t hierarchySeen_ = 0;
    bool staticsRecheck_ = true;
    bool staticsRebuild_ = true;
    // Counts the rebuilds of the static world; 0 is never.
    std::uint64_t staticsEpoch_ = 0;
    // Moves when the static world's membership changes (not when its colliders move).
    std::uint64_t staticsMembership_ = 0;
    // The layers the static world's objects are on, for the membership and the layers seen
    // (GameObject::layerChanges); `outside`: some are on a layer outside the table, which meets
    // every layer.
    struct StaticLayers {
        std::uint32_t mask = 0;
        bool outside = false;
        std::uint64_t membership = ~0ull;
        std::uint64_t layerChanges = ~0ull;
    };
    StaticLayers staticLayers_;
    // Whether a collider on a layer ignoring `ignores` (a row of the layer matrix) may meet any
    // static collider at all.
    bool StaticWorldMeets(std::uint32_t ignores);
    // The statics that moved in place (see RefreshStatics) since the triggers last looked, each as
    // one box round where it was and where it is: a trigger whose box meets none of them keeps its
    // overlaps with the static world. Past a few, or for one with no box round where it was and
    // where it is (a NaN in either), the epoch moves instead.
    std::vector<Collision::Aabb> staticMoves_;
    static constexpr std::size_t kMaxStaticMoves = 32;
    std::vector<std::uint32_t> movedStatics_;
    // Those of them whose boxes left their grid cells.
    std::vector<std::uint32_t> crossedStatics_;
    // Static colliders (indices into statics_) whose shapes overlap each trigger's, by trigger
    // (see StaticHits): this step's and the last one's.
    std::vector<std::uint32_t> staticHits_;
    std::vector<std::uint32_t> staticHitsNext_;
};

}  // namespace Engine
