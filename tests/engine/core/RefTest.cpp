#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

using namespace Engine;

namespace {

struct Base : Object {};
struct Derived : Base {
    // Set to watch whether a Ref to this object still reads alive while its destructor runs.
    const Ref<Derived>* watch = nullptr;
    bool* aliveInDestructor = nullptr;
    ~Derived() override {
        if (watch) *aliveInDestructor = static_cast<bool>(*watch);
    }
};

TEST(RefTest, ReadsEmptyOnceTheTargetDiesEvenWhenItsSlotIsReused) {
    auto first = std::make_unique<Derived>();
    Ref<Derived> stale(*first);
    Ref<Base> staleBase = stale;
    first.reset();
    EXPECT_FALSE(stale);
    EXPECT_TRUE(stale.Get() == nullptr);
    EXPECT_TRUE(stale == nullptr);

    // The next object takes the freed slot (and usually the freed memory too): the old Refs
    // must not come back to life, and the new one must be alive.
    auto second = std::make_unique<Derived>();
    Ref<Derived> fresh(*second);
    EXPECT_FALSE(stale);
    EXPECT_FALSE(staleBase);
    EXPECT_EQ(fresh.Get(), second.get());
    EXPECT_FALSE(stale == fresh);

    // Converting a dead Ref gives an empty one that stays empty.
    Ref<Base> fromDead = stale;
    EXPECT_FALSE(fromDead);
    EXPECT_TRUE(fromDead.Token().Empty());
}

TEST(RefTest, CopiesMovesAndBaseConversionsFollowTheTarget) {
    auto target = std::make_unique<Derived>();
    Ref<Derived> ref(target.get());
    Ref<Derived> copy = ref;
    Ref<Derived> moved = std::move(copy);
    Ref<Base> base = ref;
    Ref<Object> object = base;
    EXPECT_EQ(moved.Get(), target.get());
    EXPECT_EQ(base.Get(), static_cast<Base*>(target.get()));
    EXPECT_EQ(object.Get(), static_cast<Object*>(target.get()));
    EXPECT_TRUE(moved == ref);
    EXPECT_TRUE(base == static_cast<Base*>(target.get()));

    Ref<Derived> reset = ref;
    reset.Reset();
    EXPECT_FALSE(reset);
    EXPECT_TRUE(ref);

    target.reset();
    for (bool alive : {static_cast<bool>(ref), static_cast<bool>(moved), static_cast<bool>(base),
                       static_cast<bool>(object)})
        EXPECT_FALSE(alive);
    // Two Refs to one dead target and an empty Ref are all equal: they all read null.
    EXPECT_TRUE(ref == moved);
    EXPECT_TRUE(ref == Ref<Derived>());
}

TEST(RefTest, TheTargetStillReadsAliveWhileItsOwnDestructorRuns) {
    auto target = std::make_unique<Derived>();
    Ref<Derived> self(*target);
    bool alive = false;
    target->watch = &self;
    target->aliveInDestructor = &alive;
    target.reset();
    EXPECT_TRUE(alive);
    EXPECT_FALSE(self);
}

TEST(RefTest, EmptyHandlesNeverReadDeadAndHandlesOfLiveObjectsDo) {
    LifeHandle none;
    EXPECT_TRUE(none.Empty());
    EXPECT_TRUE(none.Alive());
    auto target = std::make_unique<Base>();
    LifeHandle handle = target->Life();
    EXPECT_FALSE(handle.Empty());
    EXPECT_TRUE(handle.Alive());
    target.reset();
    EXPECT_FALSE(handle.Alive());
    EXPECT_TRUE(none.Alive());
}

TEST(RefTest, ManyObjectsGrowTheTableAndDeathsAreTrackedOneByOne) {
    std::vector<std::unique_ptr<Base>> objects;
    std::vector<Ref<Base>> refs;
    for (int i = 0; i < 5000; ++i) {
        objects.push_back(std::make_unique<Base>());
        refs.emplace_back(objects.back().get());
    }
    for (std::size_t i = 0; i < objects.size(); i += 2) objects[i].reset();
    for (std::size_t i = 0; i < refs.size(); ++i)
        ASSERT_EQ(refs[i].Get(), objects[i].get()) << i;
    // Refilling the freed slots revives none of the old Refs.
    std::vector<std::unique_ptr<Base>> refill;
    for (int i = 0; i < 2500; ++i) refill.push_back(std::make_unique<Base>());
    for (std::size_t i = 0; i < refs.size(); i += 2) ASSERT_FALSE(refs[i]) << i;
}

TEST(RefTest, WorldsInOneProcessKeepTheirObjectsApart) {
    auto a = std::make_unique<World>(1);
    World b(2);
    GameObject& inA = a->CreateScene("A").CreateObject("a");
    GameObject& inB = b.CreateScene("B").CreateObject("b");
    Ref<GameObject> refA(inA), refB(inB);
    Ref<Transform> transformB(inB.transform());
    a.reset();
    EXPECT_FALSE(refA);
    EXPECT_EQ(refB.Get(), &inB);
    EXPECT_EQ(transformB.Get(), &inB.transform());

    // Objects made after the first world went reuse its slots without waking its Refs.
    GameObject& later = b.CreateScene("C").CreateObject("later");
    EXPECT_FALSE(refA);
    EXPECT_EQ(Ref<GameObject>(later).Get(), &later);
    b.Destroy(inB);
    b.Tick(0.016f);
    EXPECT_FALSE(refB);
    EXPECT_FALSE(transformB);
}

}  // namespace
