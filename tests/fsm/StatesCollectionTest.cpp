/*
 * Checks one level of a state machine as a container: how states are added, found and removed, how
 * transitions are built with From and To, and how levels nest. From and To only store a selection
 * in the level's helper; Set, Get, IsExist or Remove then uses it and clears it. Because that
 * helper is shared by every statement on the level, a selection left behind by one call is seen by
 * the next. Most tests look at the lists directly, and a few run the machine to see what the lists
 * lead to.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "FsmTestSupport.h"
#include "conditions/Condition.h"

namespace Quillfen::Fsm::FsmHelpers {
namespace {

using Conditions::Condition;
using Testing::Journal;
using Testing::MakeState;
using Testing::RecordingState;

class IdleState : public RecordingState {
public:
    explicit IdleState(Journal& journal, std::string name = "") : RecordingState(journal, std::move(name)) {}
};
// Derives from IdleState so that the lookup test can tell an exact class match from a match
// through a base class.
class FastIdleState : public IdleState {
public:
    using IdleState::IdleState;
};

class StatesCollectionTest : public ::testing::Test {
protected:
    FSM fsm;
    Journal journal;
    StatesCollection& root = fsm.StatesCollection;
    // The level's one helper, not a copy, so a selection begun in one statement is still there in
    // the next.
    TransitionsHelper& transitions = root.Transitions;
};

TEST_F(StatesCollectionTest, AddKeepsOrderAndTheLastStartStateWins) {
    auto a = MakeState(journal, "a");
    auto b = MakeState(journal, "b");
    auto c = MakeState(journal, "c");
    root.Add(a).Add(b, true);
    EXPECT_EQ(root.StateStartDefault(), b.get());
    ASSERT_EQ(root.List().size(), 2u);
    EXPECT_EQ(root.List()[0], a);
    EXPECT_EQ(root.List()[1], b);
    // A second state marked as start replaces the first without an error.
    root.Add(c, true);
    EXPECT_EQ(root.StateStartDefault(), c.get());
    // The root level has no owner, so no parent is set.
    EXPECT_EQ(a->GetParent(), nullptr);
}

TEST_F(StatesCollectionTest, LookUpMatchesExactClassAndExactName) {
    auto plain = std::make_shared<IdleState>(journal);
    auto named = std::make_shared<IdleState>(journal, "Walk");
    auto sub = std::make_shared<FastIdleState>(journal);
    // The derived state is added first. If lookups accepted derived classes, asking for IdleState
    // would meet it before the plain one.
    root.Add(sub).Add(named).Add(plain).Add("idle", nullptr, nullptr, nullptr);

    // Asked without a name, the lookup passes over "Walk". If it did not, two IdleStates would
    // match and the call would throw, as the test for duplicates shows.
    EXPECT_EQ(root.GetState<IdleState>(), plain.get());
    EXPECT_EQ(root.GetState<IdleState>("Walk"), named.get());
    EXPECT_EQ(root.GetState<IdleState>("walk"), nullptr);
    EXPECT_EQ(root.GetState<FastIdleState>(), sub.get());
    EXPECT_EQ(root.GetState<RecordingState>(), nullptr);  // a base class matches nothing
    EXPECT_NE(root.GetState("idle"), nullptr);
    EXPECT_EQ(root.GetState(""), nullptr);
    // The name exists but belongs to a simple state, so the class has to fit as well as the name.
    EXPECT_EQ(root.GetStateHierarchical("idle"), nullptr);

    // Starts out non-null so that the failed lookup can be seen to reset it: a miss writes nullptr
    // and does not leave the old pointer.
    State* found = named.get();
    EXPECT_FALSE(root.TryGetState<IdleState>(found, "Run"));
    EXPECT_EQ(found, nullptr);
    EXPECT_TRUE(root.TryGetState(found, "idle"));
    EXPECT_EQ(found, root.GetState("idle"));
}

// Add accepts both states. The clash is reported only when a lookup cannot decide between them,
// and From, which finds its source by the same class, throws too.
TEST_F(StatesCollectionTest, TwoMatchingStatesAreAnError) {
    root.Add(std::make_shared<IdleState>(journal)).Add(std::make_shared<IdleState>(journal));
    EXPECT_THROW(root.GetState<IdleState>(), std::logic_error);
    EXPECT_THROW(transitions.From<IdleState>(), std::logic_error);
}

TEST_F(StatesCollectionTest, SetAppendsAndRemoveTakesTheFirstMatch) {
    auto a = MakeState(journal, "a");
    auto b = MakeState(journal, "b");
    root.Add(a, true).Add(b);
    EXPECT_FALSE(transitions.From(a).To(b).IsExist());

    transitions.From(a).To(b).Set(Condition::False());
    transitions.From(a).To(b).Set(Condition::True());
    ASSERT_EQ(a->TransitionsList().size(), 2u);
    // Copied out of the list, because Remove shifts the entries and a reference to the first slot
    // would then name the other transition.
    const auto first = a->TransitionsList()[0];
    const auto second = a->TransitionsList()[1];
    EXPECT_TRUE(transitions.From(a).To(b).IsExist());
    // Two transitions may join the same pair of states. Set does not replace the earlier one, and
    // both Get and Remove act on the one added first.
    EXPECT_EQ(transitions.From(a).To(b).Get(), first);

    transitions.From(a).To(b).Remove();
    ASSERT_EQ(a->TransitionsList().size(), 1u);
    EXPECT_EQ(a->TransitionsList()[0], second);
    // Nothing to remove changes nothing.
    transitions.From(b).To(a).Remove();
    EXPECT_EQ(a->TransitionsList().size(), 1u);
}

TEST_F(StatesCollectionTest, EveryTerminalCallClearsTheSelection) {
    auto a = MakeState(journal, "a");
    auto b = MakeState(journal, "b");
    root.Add(a, true).Add(b);
    transitions.From(a).To(b).Set(Condition::True());
    const std::vector<std::pair<const char*, std::function<void()>>> terminals = {
        {"Set", [&] { transitions.From(a).To(b).Set(Condition::False()); }},
        {"Get", [&] { transitions.From(a).To(b).Get(); }},
        {"IsExist", [&] { transitions.From(a).To(b).IsExist(); }},
        {"Remove", [&] { transitions.From(a).To(b).Remove(); }},
    };
    for (const auto& [name, call] : terminals) {
        SCOPED_TRACE(name);
        call();
        EXPECT_EQ(transitions.Get(), nullptr);
        // Only the target is selected here, so Set fails for want of a source. A failed Set keeps
        // what was selected, and the bare Get on the next line is there to clear it before the
        // second half.
        EXPECT_THROW(transitions.To(b).Set(Condition::True()), std::logic_error);  // no source any more
        transitions.Get();
        try {
            // The reverse case: a source without a target. It would succeed if the terminal call
            // had left b selected. The Get that ends the loop body drops the source again, so the
            // next row starts with nothing selected.
            transitions.From(a).Set(Condition::True());
            ADD_FAILURE() << "target was still selected";
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), "target");
        }
        transitions.Get();
    }
}

TEST_F(StatesCollectionTest, FailedSetKeepsTheSelection) {
    auto a = MakeState(journal, "a");
    auto b = MakeState(journal, "b");
    root.Add(a, true).Add(b);
    try {
        transitions.From(a).To(b).Set(Conditions::ConditionPtr());
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "condition");
    }
    EXPECT_THROW(transitions.Set(Conditions::ConditionFunc()), std::invalid_argument);
    // Names neither source nor target. It works only because both failed calls above, one with a
    // null condition and one with an empty function, left a and b selected.
    transitions.Set(Condition::True());
    EXPECT_TRUE(transitions.From(a).To(b).IsExist());
}

TEST_F(StatesCollectionTest, FromThisAddsToTheOwnerButIsNotFoundFromInside) {
    auto outside = MakeState(journal, "outside");
    root.Add(outside, true);
    StateHierarchical* owner = root.AddHierarchical("owner");
    StatesCollection& inner = owner->StatesCollection;
    inner.Add("leaf", nullptr, nullptr, nullptr, true);

    // The source is the container itself, so the transition lands in owner's list and not in that
    // of any state on the inner level.
    inner.Transitions.FromThis().To(outside.get()).Set(Condition::True());
    ASSERT_EQ(owner->TransitionsList().size(), 1u);
    EXPECT_EQ(owner->TransitionsList()[0]->Target, outside.get());
    // Searching from the inner level does not find the transition, although it was added there. It
    // has to be looked up on the level that lists the owner, as the next line does.
    EXPECT_FALSE(inner.Transitions.FromThis().To(outside.get()).IsExist());
    EXPECT_TRUE(root.Transitions.FromStateHierarchical("owner").To(outside.get()).IsExist());
    EXPECT_EQ(inner.GetState("leaf")->GetParent(), owner);
    EXPECT_EQ(root.Transitions.FromThis().To(outside.get()).Get(), nullptr);  // the root has no owner
}

TEST_F(StatesCollectionTest, RunningLeafIsFoundTwoLevelsDown) {
    auto start = MakeState(journal, "start");
    root.Add(start, true);
    StateHierarchical* outer = root.AddHierarchical("outer");
    // Stands before "middle" in the list, so a search or an entry that simply took the first child
    // would end up here.
    outer->StatesCollection.Add("decoy", nullptr, nullptr, nullptr);
    StateHierarchical* middle = outer->StatesCollection.AddHierarchical("middle");
    // Picks the start state by class and name after the fact; the decoy and "middle" were both
    // added without the start mark.
    outer->StatesCollection.SetStartState<StateHierarchical>("middle");
    auto deep = MakeState(journal, "deep");
    middle->StatesCollection.Add(deep, true);
    root.Transitions.From(start).ToStateHierarchical("outer").Set(Condition::True());

    State* running = nullptr;
    EXPECT_FALSE(root.TryGetStateRunning(running));
    fsm.Initialize();
    fsm.Update();
    EXPECT_TRUE(root.TryGetStateRunning(running));
    EXPECT_EQ(running, deep.get());
    EXPECT_EQ(fsm.StateCurrent(), deep.get());

    EXPECT_EQ(&middle->StatesCollection.GetParentStatesCollection(), &outer->StatesCollection);
    EXPECT_EQ(&outer->StatesCollection.GetParentStatesCollection(), &root);
    // The outermost level is its own parent. The method returns a reference and has no null to
    // signal the end, so a walk upwards stops when a level and its parent are the same.
    EXPECT_EQ(&root.GetParentStatesCollection(), &root);
}

TEST_F(StatesCollectionTest, RemoveTakesTheStateOutOfTheListOnly) {
    root.Add("a", nullptr, nullptr, nullptr, true).Add("b", nullptr, nullptr, nullptr);
    // Taken before the removal and used after it. That works because the collection goes on owning
    // a state it no longer lists.
    State* a = root.GetState("a");
    State* b = root.GetState("b");
    root.Transitions.From("a").To("b").Set(Condition::True());
    root.Remove("b");
    EXPECT_EQ(root.GetState("b"), nullptr);
    EXPECT_EQ(root.List().size(), 1u);
    root.Remove(b);  // not there: no change
    EXPECT_EQ(root.List().size(), 1u);

    // The transition to the removed state still works; the level keeps it alive.
    fsm.Initialize();
    EXPECT_TRUE(fsm.Update());
    EXPECT_TRUE(b->IsEnable());
    // The running leaf is no longer listed, so the machine finds none.
    EXPECT_EQ(fsm.StateCurrent(), nullptr);
    // The machine looks for its running leaf among the listed states. Removing a state that is
    // running, or is about to be entered, therefore makes the next frame throw.
    EXPECT_THROW(fsm.Update(), std::logic_error);

    root.Remove<StateSimple>("a");
    EXPECT_TRUE(root.List().empty());
    // Removing the start state leaves the default pointing at it, so a new start has to be set
    // separately.
    EXPECT_EQ(root.StateStartDefault(), a);  // untouched
}

}  // namespace
}  // namespace Quillfen::Fsm::FsmHelpers
