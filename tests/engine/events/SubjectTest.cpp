/*
 * Pins down how Subject delivers events and how subscriptions end, above all when handlers change
 * the subscriber list, the owner or the subject itself in the middle of a delivery. A typical test
 * subscribes lambdas that count or log into locals, raises events with OnNext, then compares the
 * log and ObserverCount(). Handles may be dropped, kept in a Subscription, or passed to a
 * CompositeDisposable through AddTo. The later tests cover Where and First chains, the group on
 * its own, and a component in a World whose destruction ends its subscription.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/ObjectMemory.h"
#include "engine/events/Subject.h"
#include "engine/core/World.h"

namespace {

using Engine::CompositeDisposable;
using Engine::Subject;
using Engine::Subscription;
using Engine::Unit;

// Stands in for a component: owns a group that it disposes when destroyed.
struct FakeOwner {
    // AddTo is called below with a FakeOwner by reference and by pointer. The struct has no base
    // class, so an owner is recognised by its members alone, not by its type.
    CompositeDisposable& Disposables() { return disposables; }
    CompositeDisposable disposables;
};

// One event passes through all three handlers before the next begins: 1 gives a1, b, c1, and only
// then does 2 give a2, b, c2.
TEST(SubjectTest, DeliversInSubscriptionOrderToBothHandlerForms) {
    Subject<int> subject;
    std::vector<std::string> log;
    subject.Subscribe([&](const int& v) { log.push_back("a" + std::to_string(v)); });
    subject.Subscribe([&] { log.push_back("b"); });
    // A generic lambda can take the value, so Subscribe has to pick the form with an argument for
    // it, as it does for the typed lambda above.
    subject.Subscribe([&](auto& v) { log.push_back("c" + std::to_string(v)); });

    subject.OnNext(1);
    subject.OnNext(2);

    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b", "c1", "a2", "b", "c2"}));
}

TEST(SubjectTest, UnitStreamRaisedWithoutArgument) {
    Subject<Unit> subject;
    // Listening needs only the Observable base, so a stream can be handed out through this view
    // while raising stays with the Subject.
    Engine::Observable<Unit>& view = subject;
    int noArg = 0, withArg = 0;
    view.Subscribe([&] { ++noArg; });
    view.Subscribe([&](auto&) { ++withArg; });

    subject.OnNext();

    EXPECT_EQ(noArg, 1);
    EXPECT_EQ(withArg, 1);
}

TEST(SubjectTest, DroppedHandleKeepsSubscriptionUntilDisposed) {
    Subject<int> subject;
    int calls = 0;
    {
        // The returned handle is a temporary that dies at the end of this statement. Its
        // destructor must not unsubscribe, otherwise the first event would reach one handler
        // instead of two.
        subject.Subscribe([&] { ++calls; });
    }
    Subscription kept = subject.Subscribe([&] { ++calls; });

    subject.OnNext(0);
    EXPECT_EQ(calls, 2);

    kept.Dispose();
    // Disposing twice must do nothing the second time. The count of 1 below shows that the
    // dropped-handle subscription was not removed in its place: calls goes from 2 to 3, not to 2
    // or 4.
    kept.Dispose();
    subject.OnNext(0);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(kept.IsSubscribed());
    EXPECT_EQ(subject.ObserverCount(), 1u);
}

TEST(SubjectTest, SubscriberAddedDuringDeliveryWaitsForNextEvent) {
    Subject<int> subject;
    std::vector<int> late;
    bool added = false;
    subject.Subscribe([&](const int&) {
        // Without this guard the second event would add another 64 subscribers. Only the one with
        // i == 0 records, so `late` gets a single entry per event that reaches the new crowd.
        if (added) return;
        added = true;
        // Enough subscribers to force the slot list to grow while this handler runs.
        for (int i = 0; i < 64; ++i)
            subject.Subscribe([&, i](const int& v) {
                if (i == 0) late.push_back(v);
            });
    });

    subject.OnNext(1);
    EXPECT_TRUE(late.empty());
    subject.OnNext(2);
    EXPECT_EQ(late, std::vector<int>{2});
}

TEST(SubjectTest, DisposingDuringDeliveryIsSafeAndSkipsLaterSubscribers) {
    Subject<int> subject;
    std::vector<std::string> log;
    // Declared before the handlers because the second one captures all three by reference; `later`
    // is still empty at that point and is filled in before the first event.
    Subscription first, self, later;
    first = subject.Subscribe([&] { log.push_back("first"); });
    self = subject.Subscribe([&] {
        log.push_back("self");
        self.Dispose();
        // `first` has already run for this event, so ending it shows only on the second one.
        // `later` has not run yet and must be skipped at once. Event 1 logs first, self, last;
        // event 2 logs just last.
        first.Dispose();
        later.Dispose();
    });
    later = subject.Subscribe([&] { log.push_back("later"); });
    subject.Subscribe([&] { log.push_back("last"); });

    subject.OnNext(1);
    subject.OnNext(2);

    EXPECT_EQ(log, (std::vector<std::string>{"first", "self", "last", "last"}));
    EXPECT_EQ(subject.ObserverCount(), 1u);
}

// The running handler destroys the group that holds its own subscription, so the callable must
// survive until it returns. The owner's second subscription comes later in the order and is ended
// before its turn, which is why ownerCalls stays at 1 over two events.
TEST(SubjectTest, HandlerThatDestroysItsOwnerIsSafe) {
    Subject<int> subject;
    auto owner = std::make_unique<FakeOwner>();
    int ownerCalls = 0, otherCalls = 0;
    subject
        .Subscribe([&] {
            ++ownerCalls;
            owner.reset();  // disposes every subscription of the owner, this one included
        })
        .AddTo(*owner);
    subject.Subscribe([&] { ++ownerCalls; }).AddTo(owner.get());
    subject.Subscribe([&] { ++otherCalls; });

    subject.OnNext(1);
    subject.OnNext(2);

    EXPECT_EQ(ownerCalls, 1);
    EXPECT_EQ(otherCalls, 2);
    EXPECT_EQ(subject.ObserverCount(), 1u);
}

TEST(SubjectTest, HandlerThatDestroysTheSubjectStopsDelivery) {
    auto subject = std::make_unique<Subject<int>>();
    int later = 0;
    // The subject dies inside its own OnNext. Once this handler returns, the delivery loop may not
    // touch the subject's members again, and `after` must not be called.
    Subscription killer = subject->Subscribe([&] { subject.reset(); });
    Subscription after = subject->Subscribe([&] { ++later; });

    subject->OnNext(1);

    EXPECT_EQ(subject, nullptr);
    EXPECT_EQ(later, 0);
    EXPECT_FALSE(after.IsSubscribed());
    killer.Dispose();  // handles of a dead subject are inert
    after.Dispose();
}

// The group and the loose handle are declared outside the block so that they outlive the subject.
// Disposing them afterwards must not reach into the destroyed object.
TEST(SubjectTest, HandlesOutliveTheirSubject) {
    CompositeDisposable group;
    Subscription loose;
    {
        Subject<int> subject;
        subject.Subscribe([] {}).AddTo(group);
        loose = subject.Subscribe([] {});
        EXPECT_TRUE(loose.IsSubscribed());
    }
    EXPECT_FALSE(loose.IsSubscribed());
    loose.Dispose();
    group.Dispose();
}

TEST(SubjectTest, NestedOnNextIsDeliveredDepthFirst) {
    Subject<int> subject;
    std::vector<std::string> log;
    subject.Subscribe([&](const int& v) {
        log.push_back("a" + std::to_string(v));
        // The inner OnNext runs to its end before the outer one goes on, so the second handler
        // sees 2 before 1. The check on v stops the recursion after one level.
        if (v == 1) subject.OnNext(2);
    });
    subject.Subscribe([&](const int& v) { log.push_back("b" + std::to_string(v)); });

    subject.OnNext(1);

    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a2", "b2", "b1"}));
}

// A captured object whose destructor reaches back into the same subject, as a component's state might.
struct DisposeOnDestroy {
    Subscription* other;
    // `other` is not owned and must outlive this object. The destructor runs for temporaries as
    // well: the one passed to make_shared below disposes `second` while it is still an empty
    // handle, which has to be harmless.
    ~DisposeOnDestroy() { other->Dispose(); }
};

TEST(SubjectTest, ReleasingAHandlerMayDisposeOthers) {
    Subject<int> subject;
    int calls = 0;
    Subscription second;
    auto guard = std::make_shared<DisposeOnDestroy>(DisposeOnDestroy{&second});
    Subscription first = subject.Subscribe([guard] {});
    // Leaves the handler's capture as the last owner. If this reference stayed, first.Dispose()
    // would not run the guard's destructor.
    guard.reset();
    second = subject.Subscribe([&] { ++calls; });
    std::vector<Subscription> bulk;
    for (int i = 0; i < 40; ++i) bulk.push_back(subject.Subscribe([&] { ++calls; }));

    first.Dispose();  // releases the handler, whose capture disposes `second`
    for (Subscription& s : bulk) s.Dispose();
    subject.OnNext(1);

    EXPECT_EQ(calls, 0);
    // `second` is not disposed by the test body itself, so a count of 0 proves that the captured
    // guard ended it while `first` was being released.
    EXPECT_EQ(subject.ObserverCount(), 0u);
    // The subject must still accept and serve a subscription after that nested disposal.
    subject.Subscribe([&] { ++calls; });
    subject.OnNext(1);
    EXPECT_EQ(calls, 1);
}

TEST(SubjectTest, ReusedSlotsServeOnlyTheirNewSubscriptions) {
    // Ended subscriptions leave slots behind for later ones: the old handles stay inert, the old
    // handlers' captures are released, and the new subscriptions come and go on their own.
    Subject<int> subject;
    auto held = std::make_shared<int>(0);
    // Each of the 20 handlers holds a copy of the shared pointer. Once the local one is reset, the
    // weak pointer expires only if disposing destroyed every handler, not merely marked it as
    // ended.
    std::weak_ptr<int> watch = held;
    std::vector<Subscription> old;
    for (int i = 0; i < 20; ++i) old.push_back(subject.Subscribe([held] { ++*held; }));
    held.reset();
    for (Subscription& s : old) s.Dispose();
    EXPECT_TRUE(watch.expired());

    std::vector<int> calls(20, 0);
    std::vector<Subscription> fresh;
    for (int i = 0; i < 20; ++i) fresh.push_back(subject.Subscribe([&calls, i] { ++calls[static_cast<std::size_t>(i)]; }));
    for (Subscription& s : old) {
        // The old handles are disposed again while new subscriptions are live. If a stale handle
        // could match a reused slot, this would end a subscription that belongs to someone else.
        s.Dispose();
        EXPECT_FALSE(s.IsSubscribed());
    }
    // Ends the even ones, so i % 2 is both the expected number of calls and the expected
    // subscribed state, and 10 of 20 remain.
    for (int i = 0; i < 20; i += 2) fresh[static_cast<std::size_t>(i)].Dispose();
    subject.OnNext(1);
    EXPECT_EQ(subject.ObserverCount(), 10u);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(calls[static_cast<std::size_t>(i)], i % 2) << i;
        EXPECT_EQ(fresh[static_cast<std::size_t>(i)].IsSubscribed(), i % 2 == 1) << i;
    }
}

TEST(SubjectTest, OrderSurvivesTurnoverOfTheFirstSlotsAndAReserve) {
    // The first subscriptions' slots are kept inside the subject: one freed and taken again must
    // still be delivered last, after subscriptions kept elsewhere, and a reserve keeps the order.
    Subject<int> subject;
    std::string order;
    // Makes a handler that appends its letter: the letter is copied into it, the string is shared
    // by reference.
    auto mark = [&order](char c) { return [&order, c] { order += c; }; };
    Subscription a = subject.Subscribe(mark('a'));
    Subscription b = subject.Subscribe(mark('b'));
    Subscription c = subject.Subscribe(mark('c'));
    a.Dispose();
    // Takes its place after `c` in the order even if it lands in the slot `a` left free, so
    // delivery cannot simply follow slot position.
    Subscription d = subject.Subscribe(mark('d'));
    subject.Reserve(10);
    Subscription e = subject.Subscribe(mark('e'));
    subject.OnNext(1);
    EXPECT_EQ(order, "bcde");
    b.Dispose();
    d.Dispose();
    order.clear();
    subject.OnNext(1);
    EXPECT_EQ(order, "ce");
    EXPECT_EQ(subject.ObserverCount(), 2u);
}

TEST(SubjectTest, EndedSlotsServeOtherSubjectsButReservedOnesStay) {
    // A crowd of short subscriptions moving between subjects (pickups between collectors) must not
    // leave every subject holding as many slots as it ever had at once.
    if (!Engine::ObjectMemory::Recycling()) GTEST_SKIP() << "recycling is off in sanitizer builds";
    Subject<int> first, second, reserved;
    reserved.Reserve(12);
    std::vector<Subscription> subs;
    for (int i = 0; i < 12; ++i) subs.push_back(first.Subscribe([] {}));
    for (int i = 0; i < 12; ++i) subs.push_back(reserved.Subscribe([] {}));
    // The baseline is taken while all 24 subscriptions are live, so the differences below count
    // only what comes back afterwards.
    const std::size_t spares = Engine::ObjectMemory::SpareBlocks();
    for (Subscription& s : subs) s.Dispose();
    // Raising an event on each emptied subject before counting includes slots given back at
    // disposal as well as those given back during a delivery.
    first.OnNext(1);
    reserved.OnNext(1);
    // The first subject's ten slots beyond its own two are given back; the reserved ones are not.
    const std::size_t given = Engine::ObjectMemory::SpareBlocks() - spares;
    EXPECT_EQ(given, 10u);
    std::vector<int> calls(10, 0);
    subs.clear();
    for (int i = 0; i < 12; ++i) subs.push_back(reserved.Subscribe([] {}));
    // Twelve new subscriptions fit in the twelve reserved slots, so the number of spare blocks
    // must not move.
    EXPECT_EQ(Engine::ObjectMemory::SpareBlocks() - spares, given);
    for (int i = 0; i < 10; ++i)
        subs.push_back(second.Subscribe([&calls, i] { ++calls[static_cast<std::size_t>(i)]; }));
    // Fewer spares than before means that the second subject took over blocks the first one gave
    // back.
    EXPECT_LT(Engine::ObjectMemory::SpareBlocks() - spares, given);
    second.OnNext(1);
    EXPECT_EQ(calls, std::vector<int>(10, 1));
    EXPECT_EQ(first.ObserverCount(), 0u);
}

TEST(SubjectTest, WhereFiltersAndCanBeStored) {
    std::vector<int> seen;
    // The optional lets the chain be declared out here and built inside the block, so that it
    // outlives the subject it was made from.
    std::optional<Engine::DerivedObservable<int>> evens;
    Subscription sub;
    {
        Subject<int> subject;
        evens.emplace(subject.Where([](const int& v) { return v % 2 == 0; }));
        sub = evens->Subscribe([&](const int& v) { seen.push_back(v); });
        for (int i = 1; i <= 5; ++i) subject.OnNext(i);
        sub.Dispose();
        // 6 passes the filter too, so its absence from `seen` is due to the disposal alone.
        subject.OnNext(6);
    }
    EXPECT_EQ(seen, (std::vector<int>{2, 4}));
    // The stored chain outlived its subject: subscribing is now inert.
    EXPECT_FALSE(evens->Subscribe([&](const int&) {}).IsSubscribed());
    Subject<int> other;
    // A null predicate is refused when the chain is built, before anything subscribes to it.
    EXPECT_THROW(other.Where(nullptr), std::invalid_argument);
}

TEST(SubjectTest, FirstDeliversOnceAndUnsubscribes) {
    Subject<int> subject;
    std::vector<int> seen;
    // The value 1 fails the filter and does not use up First. The value 2 is delivered, and its
    // handler raises 12, which also passes the filter; First must already count as finished by
    // then, or `seen` would hold 12 as well.
    Subscription sub = subject.Where([](const int& v) { return v > 1; }).First().Subscribe([&](const int& v) {
        seen.push_back(v);
        subject.OnNext(v + 10);  // re-entrant event while First is delivering
    });

    EXPECT_TRUE(sub.IsSubscribed());
    subject.OnNext(1);
    subject.OnNext(2);
    subject.OnNext(3);

    EXPECT_EQ(seen, std::vector<int>{2});
    EXPECT_FALSE(sub.IsSubscribed());
    EXPECT_EQ(subject.ObserverCount(), 0u);
    sub.Dispose();
}

TEST(SubjectTest, FirstDisposedBeforeAnyValue) {
    Subject<Unit> subject;
    int calls = 0;
    FakeOwner owner;
    // First must also let go when it is ended before any value arrives, leaving no observer behind
    // in the subject.
    subject.First().Subscribe([&] { ++calls; }).AddTo(owner);
    owner.Disposables().Dispose();

    subject.OnNext();

    EXPECT_EQ(calls, 0);
    EXPECT_EQ(subject.ObserverCount(), 0u);
}

TEST(CompositeDisposableTest, DisposeClearAndLateAdds) {
    Subject<int> subject;
    int calls = 0;
    auto handler = [&] { ++calls; };
    {
        CompositeDisposable group;
        subject.Subscribe(handler).AddTo(group);
        subject.Subscribe(handler).AddTo(group);
        EXPECT_EQ(group.Count(), 2u);

        group.Clear();  // ends what it holds, stays usable
        EXPECT_FALSE(group.IsDisposed());
        subject.Subscribe(handler).AddTo(group);
        subject.OnNext(0);
        EXPECT_EQ(calls, 1);

        group.Dispose();
        // A disposed group stays closed: adding to it ends the new subscription instead of storing
        // it, so an owner that is already gone cannot collect live handlers.
        subject.Subscribe(handler).AddTo(group);  // ended at once
        EXPECT_EQ(group.Count(), 0u);
        subject.OnNext(0);
        EXPECT_EQ(calls, 1);

        group.Dispose();
        subject.Subscribe(handler).AddTo(group);
    }
    {
        CompositeDisposable group;
        subject.Subscribe(handler).AddTo(group);
    }  // the destructor ends it
    subject.OnNext(0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(subject.ObserverCount(), 0u);
}

TEST(CompositeDisposableTest, NullOwnerIsRejectedAndEndsTheSubscription) {
    Subject<int> subject;
    FakeOwner* owner = nullptr;
    // The subscription exists before AddTo sees the null pointer, and dropping the handle would
    // not end it. AddTo therefore has to end it before throwing, or the handler would stay with no
    // one able to remove it.
    EXPECT_THROW(subject.Subscribe([] {}).AddTo(owner), std::invalid_argument);
    EXPECT_EQ(subject.ObserverCount(), 0u);
}

// A component listening to a stream through AddTo(this), as game code does.
class Listener : public Engine::Component {
public:
    void Listen(Engine::Observable<int>& stream) {
        // The handler holds a raw `this`; tying the subscription to the component is what stops
        // events from reaching it after its destruction.
        stream.Subscribe([this](const int& v) { seen.push_back(v); }).AddTo(this);
    }
    std::vector<int> seen;
};

TEST(SubjectTest, ComponentSubscriptionEndsWhenItsObjectIsDestroyed) {
    Engine::World world;
    world.CreateScene("Main");
    Subject<int> subject;
    Engine::GameObject& object = world.CreateObject("listener");
    Listener& listener = object.AddComponent<Listener>();
    listener.Listen(subject);
    world.Tick(0.02f);

    subject.OnNext(1);
    world.Destroy(object);
    subject.OnNext(2);  // the destroy takes effect at the end of the tick
    // `listener` is read here for the last time, since the next Tick destroys the component it
    // refers to.
    EXPECT_EQ(listener.seen, (std::vector<int>{1, 2}));

    world.Tick(0.02f);
    EXPECT_EQ(subject.ObserverCount(), 0u);
    // If the subscription had survived, this event would write into a destroyed component.
    subject.OnNext(3);
}

}  // namespace
