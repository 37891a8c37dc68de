/*
 * Checks the order in which a state machine enables, tests, updates and leaves its states.
 * Recording states and guards write to a journal, so one comparison covers both what ran and when.
 * The fixture has a start state Idle and a guarded transition to Run; tests add states,
 * transitions or handlers before Initialize() and then step the machine with Update(). Tests of
 * nested states mostly build a machine and journal of their own, so that the fixture's entries
 * don't mix with theirs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "FsmTestSupport.h"
#include "conditions/Condition.h"

namespace Quillfen::Fsm {
namespace {

using Conditions::Condition;
using Strings = std::vector<std::string>;
using Testing::Guard;
using Testing::Journal;
using Testing::MakeState;
using Testing::RecordingHierarchical;
using Testing::RecordingState;

class FsmTest : public ::testing::Test {
public:
    // Public because tests are classes derived from this one, and they could not form
    // &FsmTest::Changed from a protected member.
    void Changed(State* previous, State* current) {
        journal.Add("change " + previous->ToString() + "->" + current->ToString());
    }

protected:
    void SetUp() override {
        // The flag marks Idle as the state that Initialize() selects.
        fsm.StatesCollection.Add(idle, true).Add(run);
        fsm.StatesCollection.Transitions.From(idle).To(run).Set(&toRun, &Guard::Check);
        fsm.OnStateChange().Add(FSM::StateChangeEvent::Handler(this, &FsmTest::Changed));
    }

    FSM fsm;
    // Declared before the states and the guard, which keep a reference or pointer to it.
    Journal journal;
    std::shared_ptr<RecordingState> idle = MakeState(journal, "Idle");
    std::shared_ptr<RecordingState> run = MakeState(journal, "Run");
    Guard toRun{journal, "toRun"};
};

TEST_F(FsmTest, InitializeSelectsTheStartStateWithoutEnablingIt) {
    EXPECT_EQ(fsm.Mode(), FSM::ModeEnum::Init);
    EXPECT_EQ(fsm.StateCurrent(), nullptr);
    fsm.Initialize();
    EXPECT_EQ(fsm.Mode(), FSM::ModeEnum::Launched);
    EXPECT_EQ(fsm.StateCurrent(), idle.get());
    EXPECT_FALSE(idle->IsEnable());
    // Choosing the start state calls no hook and announces no change.
    EXPECT_TRUE(journal.lines.empty());
}

TEST_F(FsmTest, FirstUpdateWithATrueGuardSwitchesBeforeAnyUpdate) {
    toRun.value = true;
    fsm.Initialize();
    EXPECT_TRUE(fsm.Update());
    // The start state is enabled on the first update, then its guard is asked before its own step,
    // so Idle is left without ever being updated. The change is announced last, when Run is
    // already enabled.
    EXPECT_EQ(journal.lines,
              (Strings{"Idle.enable", "toRun?", "Idle.disable", "Run.enable", "change Idle->Run"}));
    EXPECT_EQ(idle->updates, 0);
    // The update that switches does not also step the new state; Run gets its first step on the
    // next call.
    EXPECT_EQ(run->updates, 0);
    EXPECT_EQ(fsm.StateCurrent(), run.get());
    fsm.Update();
    EXPECT_EQ(run->updates, 1);
}

TEST_F(FsmTest, WithoutATrueGuardEachUpdateStepsTheStateOnce) {
    fsm.Initialize();
    EXPECT_FALSE(fsm.Update());
    EXPECT_FALSE(fsm.Update());
    // Enabled once, stepped once per call, and no change announced for the start.
    EXPECT_EQ(journal.lines, (Strings{"Idle.enable", "toRun?", "Idle.update", "toRun?", "Idle.update"}));
}

TEST_F(FsmTest, AtMostOneTransitionPerUpdate) {
    auto walk = MakeState(journal, "Walk");
    fsm.StatesCollection.Add(walk);
    // This way out of Run is open at once, so a machine that kept following transitions would
    // reach Walk in the first update.
    fsm.StatesCollection.Transitions.From(run).To(walk).Set(Condition::True());
    toRun.value = true;
    fsm.Initialize();
    EXPECT_TRUE(fsm.Update());
    EXPECT_EQ(fsm.StateCurrent(), run.get());
    EXPECT_TRUE(fsm.Update());
    EXPECT_EQ(fsm.StateCurrent(), walk.get());
}

TEST_F(FsmTest, HandlersRunInOrderAndCanBeRemoved) {
    int second = 0;
    const FSM::StateChangeEvent::Handler counter = [&second](State*, State*) { ++second; };
    fsm.OnStateChange().Add(counter);
    // A handler built anew from the same object and method counts as equal to the one added in
    // SetUp().
    fsm.OnStateChange().Remove(FSM::StateChangeEvent::Handler(this, &FsmTest::Changed));
    fsm.StatesCollection.Transitions.From(run).To(idle).Set(Condition::True());
    toRun.value = true;
    fsm.Initialize();
    fsm.Update();
    EXPECT_EQ(second, 1);
    EXPECT_EQ(std::count(journal.lines.begin(), journal.lines.end(), "change Idle->Run"), 0);
    fsm.OnStateChange().Remove(counter);
    // The machine does switch here, from Run back to Idle, so an unchanged count shows that the
    // handler is gone.
    fsm.Update();
    EXPECT_EQ(second, 1);
}

TEST_F(FsmTest, HandlersMaySubscribeAndUnsubscribeWhileAChangeIsAnnounced) {
    FSM::StateChangeEvent& event = fsm.OnStateChange();
    // Takes out the fixture's handler, so that Count() below covers this test's handlers alone.
    event.Remove(FSM::StateChangeEvent::Handler(this, &FsmTest::Changed));
    Strings calls;
    FSM::StateChangeEvent::Handler late = [&calls](State*, State*) { calls.push_back("late"); };
    FSM::StateChangeEvent::Handler second = [&calls](State*, State*) { calls.push_back("second"); };
    // Declared before it is assigned, because the lambda refers to the handler itself in order to
    // remove it.
    FSM::StateChangeEvent::Handler once;
    once = [&](State*, State*) {
        calls.push_back("once");
        event.Remove(once);    // itself
        event.Remove(second);  // one that has not run yet: skipped at once
        event.Add(late);       // first runs at the next change
    };
    event.Add(once);
    event.Add(second);
    fsm.StatesCollection.Transitions.From(run).To(idle).Set(Condition::True());
    toRun.value = true;
    fsm.Initialize();
    fsm.Update();
    EXPECT_EQ(calls, (Strings{"once"}));
    // What is left is late: once and second were removed during the announcement.
    EXPECT_EQ(event.Count(), 1u);
    // The always-true way back from Run gives the second change, the first one that late hears.
    fsm.Update();
    EXPECT_EQ(calls, (Strings{"once", "late"}));
}

TEST_F(FsmTest, UpdateWithoutACurrentStateIsAnError) {
    // Initialize() has not run, so no state is selected yet.
    EXPECT_THROW(fsm.Update(), std::logic_error);
    FSM empty;
    // Starting a machine without states is accepted; it is the update that throws.
    empty.Initialize();
    EXPECT_THROW(empty.Update(), std::logic_error);
}

TEST_F(FsmTest, DisposeReachesOnlyTheRootStates) {
    StateHierarchical* group = fsm.StatesCollection.AddHierarchical("group");
    auto nested = MakeState(journal, "Nested");
    group->StatesCollection.Add(nested, true);
    fsm.Initialize();
    fsm.Update();
    journal.Clear();

    // Clears up the states added directly to the machine. A state inside a group gets no OnDispose
    // from this, so its cleanup can't depend on it.
    fsm.Dispose();
    EXPECT_EQ(idle->disposes, 1);
    EXPECT_EQ(run->disposes, 1);
    EXPECT_EQ(nested->disposes, 0);
    EXPECT_TRUE(journal.lines.empty());  // no OnDisable
    // Disposing does not reset the selection, so the current state still points at Idle.
    EXPECT_EQ(fsm.StateCurrent(), idle.get());
}

TEST_F(FsmTest, EnteringAHierarchicalStateReportsItsLeaf) {
    // Comes before the group, which takes a reference to its machine when it is created.
    FSM machine;
    Journal log;
    auto start = MakeState(log, "Start");
    auto group = std::make_shared<RecordingHierarchical>(machine, log, "Group");
    auto first = MakeState(log, "First");
    auto second = MakeState(log, "Second");
    auto after = MakeState(log, "After");
    machine.StatesCollection.Add(start, true).Add(group).Add(after);
    group->StatesCollection.Add(first, true).Add(second);
    Guard enter(log, "enter", true);
    Guard leave(log, "leave");
    machine.StatesCollection.Transitions.From(start).To(group).Set(&enter, &Guard::Check);
    // Belongs to the group as a whole, so it is tested while the child First is the current state.
    group->StatesCollection.Transitions.FromThis().To(after).Set(&leave, &Guard::Check);
    std::vector<std::pair<State*, State*>> changes;
    machine.OnStateChange().Add(
        [&](State* previous, State* current) { changes.emplace_back(previous, current); });

    machine.Initialize();
    EXPECT_TRUE(machine.Update());
    // The transition names the group, but the machine settles on the group's start state, and
    // handlers are told of that leaf.
    EXPECT_EQ(machine.StateCurrent(), first.get());
    EXPECT_EQ(changes.back(),
              std::make_pair(static_cast<State*>(start.get()), static_cast<State*>(first.get())));

    log.Clear();
    leave.value = true;
    EXPECT_TRUE(machine.Update());
    // The group notes its own exit before passing it on to its children. Second is disabled too,
    // although the machine never moved into it, so OnDisable has to cope with a state that was
    // never current.
    EXPECT_EQ(log.lines,
              (Strings{"leave?", "Group.disable", "First.disable", "Second.disable", "After.enable"}));
    // Leaving also reports the leaf, First, as the previous state rather than the group.
    EXPECT_EQ(changes.back(),
              std::make_pair(static_cast<State*>(first.get()), static_cast<State*>(after.get())));
}

TEST_F(FsmTest, HierarchicalStartStateRunsThroughItsLeaf) {
    FSM machine;
    Journal log;
    auto group = std::make_shared<RecordingHierarchical>(machine, log, "Group");
    auto leaf = MakeState(log, "Leaf");
    machine.StatesCollection.Add(group, true);
    group->StatesCollection.Add(leaf, true);

    machine.Initialize();
    // Before the first update the group itself is current; the step down to its leaf comes with
    // that update.
    EXPECT_EQ(machine.StateCurrent(), group.get());
    // Going down to the leaf is not a transition, so the result is false, and the leaf is stepped
    // in the same call.
    EXPECT_FALSE(machine.Update());
    EXPECT_EQ(machine.StateCurrent(), leaf.get());
    // The group is enabled before its leaf, so a child can count on its parent's OnEnable having
    // begun.
    EXPECT_EQ(log.lines, (Strings{"Group.enable", "Leaf.enable", "Leaf.update"}));
}

}  // namespace
}  // namespace Quillfen::Fsm
