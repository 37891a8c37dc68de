/*
 * Runs small state machines frame by frame and checks which guards were asked, which hooks ran and
 * which leaf is current afterwards. Guards and recording states write into one shared Journal, a
 * guard as its name with a question mark and a hook as state name and hook name, so the order of
 * the lines is the order of the machine's work. A test usually adds states, joins them with
 * transitions, calls Initialize once and then steps frames with Update, which returns true when
 * the frame took a transition. The nested tests do the same on a tree of three levels.
 */
#include <gtest/gtest.h>

#include <memory>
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

// Gives ToString a class name of its own to fall back on; it adds no behaviour to the recording
// state.
class IdleState : public RecordingState {
public:
    explicit IdleState(Journal& journal, std::string name = "") : RecordingState(journal, std::move(name)) {}
};

class StateTest : public ::testing::Test {
protected:
    FSM fsm;
    Journal journal;
    FsmHelpers::StatesCollection& root = fsm.StatesCollection;

    // Spends the first frame before the journal is cleared, so the lines a test expects begin with
    // its own first Update. Counters that a test keeps itself are not reset and still include that
    // first frame.
    void Start() {
        fsm.Initialize();
        fsm.Update();
        journal.Clear();
    }
};

TEST_F(StateTest, FirstTrueGuardWinsAndLaterGuardsAreNotEvaluated) {
    auto a = MakeState(journal, "A");
    auto x = MakeState(journal, "X");
    auto y = MakeState(journal, "Y");
    // Both guards hold from the start, so the order of the two Set calls alone decides between X
    // and Y.
    Guard toX(journal, "toX", true);
    Guard toY(journal, "toY", true);
    root.Add(a, true).Add(x).Add(y);
    root.Transitions.From(a).To(x).Set(&toX, &Guard::Check);
    root.Transitions.From(a).To(y).Set(&toY, &Guard::Check);

    fsm.Initialize();
    EXPECT_TRUE(fsm.Update());
    EXPECT_EQ(fsm.StateCurrent(), x.get());
    EXPECT_EQ(toY.calls, 0);
    EXPECT_TRUE(x->IsEnable());
    EXPECT_FALSE(a->IsEnable());
}

TEST_F(StateTest, SimpleStateChecksItsGuardsTwicePerFrame) {
    int enables = 0;
    int updates = 0;
    int disables = 0;
    Guard first(journal, "g1");
    Guard second(journal, "g2");
    root.Add(
        "idle", [&] { ++enables; }, [&] { ++updates; }, [&] { ++disables; }, true);
    root.Add("run", nullptr, nullptr, nullptr);
    // The guard is passed by address, not copied: the test changes its value later and the
    // transition sees the change. A guard therefore has to live as long as the machine may ask it.
    root.Transitions.From("idle").To("run").Set(&first, &Guard::Check);
    root.Transitions.From("idle").To("run").Set(&second, &Guard::Check);
    Start();

    EXPECT_FALSE(fsm.Update());
    // Once by the frame step, once at the start of the simple state's own update.
    EXPECT_EQ(journal.lines, (Strings{"g1?", "g2?", "g1?", "g2?"}));
    EXPECT_EQ(enables, 1);
    // One update comes from the frame inside Start and one from the Update above, since neither
    // frame had a true guard.
    EXPECT_EQ(updates, 2);

    // The first guard stays false, so the scan passes it and leaves through the second. That
    // happens before the state's own update, which is why updates stays at 2 while disables goes
    // to 1.
    second.value = true;
    EXPECT_TRUE(fsm.Update());
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(disables, 1);
    // The state without callbacks runs quietly.
    EXPECT_FALSE(fsm.Update());
    EXPECT_EQ(fsm.StateCurrent(), root.GetState("run"));
}

TEST_F(StateTest, ToStringFallsBackToTheShortClassName) {
    // A state built without a name reports its class without the namespace. A given name replaces
    // the class name entirely, while hierarchical states put a fixed prefix before theirs.
    EXPECT_EQ(IdleState(journal).ToString(), "IdleState");
    EXPECT_EQ(IdleState(journal, "Walk").ToString(), "Walk");
    EXPECT_EQ(State::Simple("")->ToString(), "StateSimple");
    EXPECT_EQ(StateHierarchical(fsm).ToString(), "State: ");
    EXPECT_EQ(StateHierarchical(fsm, "Combat").ToString(), "State: Combat");
}

TEST_F(StateTest, TransitionRequiresTargetThenCondition) {
    RecordingState target(journal, "T");
    // Turns the constructor's outcome into text: the message of an invalid_argument, or "no error"
    // when nothing is thrown. With both arguments null the answer is "target", which shows that
    // the target is checked before the condition.
    const auto message = [](auto&& make) -> std::string {
        try {
            make();
        } catch (const std::invalid_argument& error) {
            return error.what();
        }
        return "no error";
    };
    EXPECT_EQ(message([] { Transition(nullptr, nullptr); }), "target");
    EXPECT_EQ(message([&] { Transition(&target, nullptr); }), "condition");
    const Transition t(&target, Condition::True());
    EXPECT_EQ(t.Target, &target);
}

// A target equal to the source gets no shortcut: the state goes through its disable and enable
// hooks like any other switch. The journal holds no A.update, so a state entered in a frame is not
// updated in that frame.
TEST_F(StateTest, SelfTransitionDisablesThenEnablesAgain) {
    auto a = MakeState(journal, "A");
    root.Add(a, true);
    Guard again(journal, "again");
    root.Transitions.From(a).To(a).Set(&again, &Guard::Check);
    Start();

    again.value = true;
    EXPECT_TRUE(fsm.Update());
    EXPECT_EQ(journal.lines, (Strings{"again?", "A.disable", "A.enable"}));
    EXPECT_TRUE(a->IsEnable());
}

// Root: H1 (start) and Out. H1 holds H2 (start) and Side; H2 holds the leaf L.
class NestedTest : public StateTest {
protected:
    void SetUp() override {
        h1 = std::make_shared<RecordingHierarchical>(fsm, journal, "H1");
        h2 = std::make_shared<RecordingHierarchical>(fsm, journal, "H2");
        out = MakeState(journal, "Out");
        side = MakeState(journal, "Side");
        leaf = MakeState(journal, "L");
        // Neither state is marked as the start here; SetStartState chooses Out further down, once
        // the whole tree is in place.
        root.Add(out).Add(h1);
        h1->StatesCollection.Add(h2, true).Add(side);
        h2->StatesCollection.Add(leaf, true);
        root.Transitions.From(h1).To(out).Set(&h1Guard, &Guard::Check);
        h1->StatesCollection.Transitions.From(h2).To(side).Set(&h2Guard, &Guard::Check);
        // The target lies two levels above the leaf's own level. A transition needs its source on
        // the level that declares it, but its target may be elsewhere in the tree.
        h2->StatesCollection.Transitions.From(leaf).To(out).Set(&leafGuard, &Guard::Check);
        // Start at Out and enter H1 through a transition, as the game's machines would.
        root.SetStartState(out.get());
        root.Transitions.From(out).To(h1).Set(&enterGuard, &Guard::Check);
        fsm.Initialize();
        fsm.Update();
        // The frame before this one stays on Out because the guard is still false. This one
        // follows the transition into H1 and down through the start states H2 and L. The guard is
        // then lowered again, so a test that returns to Out is not sent straight back in.
        enterGuard.value = true;
        fsm.Update();
        enterGuard.value = false;
        journal.Clear();
    }

    std::shared_ptr<RecordingHierarchical> h1;
    std::shared_ptr<RecordingHierarchical> h2;
    std::shared_ptr<RecordingState> out;
    std::shared_ptr<RecordingState> side;
    std::shared_ptr<RecordingState> leaf;
    Guard enterGuard{journal, "enter"};
    Guard h1Guard{journal, "h1"};
    Guard h2Guard{journal, "h2"};
    Guard leafGuard{journal, "leaf"};
};

TEST_F(NestedTest, EnteringAHierarchicalStateEnablesExactlyItsStartLeaf) {
    EXPECT_EQ(fsm.StateCurrent(), leaf.get());
    EXPECT_TRUE(leaf->IsEnable());
    // The containers on the way to the leaf do not count as enabled, although the leaf runs inside
    // them. IsEnable on a hierarchical state therefore does not tell whether one of its children
    // is running.
    EXPECT_FALSE(h1->IsEnable());
    EXPECT_FALSE(h2->IsEnable());
    EXPECT_FALSE(side->IsEnable());
    EXPECT_EQ(leaf->GetParent(), h2.get());
    EXPECT_EQ(h2->GetParent(), h1.get());
    EXPECT_EQ(h1->GetParent(), nullptr);
}

// One frame asks from the outside inwards, and L is updated only after all three guards have said
// no.
TEST_F(NestedTest, AncestorsCheckTheirTransitionsOutermostFirst) {
    EXPECT_FALSE(fsm.Update());
    EXPECT_EQ(journal.lines, (Strings{"h1?", "h2?", "leaf?", "L.update"}));
}

TEST_F(NestedTest, ParentGuardTrueSkipsTheChildForThatFrame) {
    h1Guard.value = true;
    EXPECT_TRUE(fsm.Update());
    // A true guard on H1 ends the frame at that level: H2 and the leaf are not even asked, and the
    // leaf gets no update.
    EXPECT_EQ(leafGuard.calls, 0);
    EXPECT_EQ(h2Guard.calls, 0);
    EXPECT_EQ(leaf->updates, 0);
    EXPECT_EQ(fsm.StateCurrent(), out.get());
}

// Disabling goes depth first in the order the states were added, so H2 and its leaf L come before
// Side. Out is enabled only after the whole subtree has been disabled.
TEST_F(NestedTest, LeavingAHierarchicalStateDisablesEveryNestedState) {
    h1Guard.value = true;
    fsm.Update();
    // Side never ran and is disabled all the same; H2 passes it on to its own level.
    EXPECT_EQ(journal.lines,
              (Strings{"h1?", "H1.disable", "H2.disable", "L.disable", "Side.disable", "Out.enable"}));
    EXPECT_FALSE(leaf->IsEnable());
}

// Here the transition belongs to the leaf, so only the leaf is disabled. H1 and H2 are left as
// well, yet their disable hooks do not run; cleanup placed in a parent's hook happens only when
// the parent's own transition fires.
TEST_F(NestedTest, LeavingALeafForAnOuterStateLeavesItsParentsAlone) {
    leafGuard.value = true;
    EXPECT_TRUE(fsm.Update());
    EXPECT_EQ(journal.lines, (Strings{"h1?", "h2?", "leaf?", "L.disable", "Out.enable"}));
    EXPECT_EQ(fsm.StateCurrent(), out.get());
}

TEST_F(NestedTest, HookErrorsPassOutAndLeaveTheMachineHalfSwitched) {
    auto broken = std::make_shared<StateSimple>(
        "broken", [] { throw std::runtime_error("enable failed"); }, nullptr, nullptr);
    h2->StatesCollection.Add(broken);
    Guard toBroken(journal, "toBroken", true);
    h2->StatesCollection.Transitions.From(leaf).To(broken).Set(&toBroken, &Guard::Check);
    // The leaf's earlier transition to Out must not fire, or the scan would never come to the one
    // leading to the broken state.
    leafGuard.value = false;

    EXPECT_THROW(fsm.Update(), std::runtime_error);
    // The leaf is disabled first and the exception comes out of enabling the target. Neither state
    // is enabled afterwards, and StateCurrent still names the old leaf because the switch did not
    // finish.
    EXPECT_EQ(fsm.StateCurrent(), leaf.get());
    EXPECT_FALSE(leaf->IsEnable());
    EXPECT_FALSE(broken->IsEnable());
}

TEST_F(StateTest, GuardsMayChangeTheListTheyAreScannedFrom) {
    auto a = MakeState(journal, "A");
    auto b = MakeState(journal, "B");
    root.Add(a, true).Add(b);
    // The first guard appends a true transition: the scan reads the length again and takes it.
    bool appended = false;
    root.Transitions.From(a).To(b).Set([&] {
        // The flag limits this to one appended transition, however often the guard is asked. The
        // guard itself answers false, so reaching B proves that the new entry was taken in the
        // same scan.
        if (!appended) root.Transitions.From(a).To(b).Set(Condition::True());
        appended = true;
        return false;
    });
    fsm.Initialize();
    EXPECT_TRUE(fsm.Update());
    EXPECT_EQ(fsm.StateCurrent(), b.get());

    // A guard that removes its own transition is kept alive while it runs.
    auto c = MakeState(journal, "C");
    root.Add(c);
    root.Transitions.From(b).To(c).Set([&] {
        // The guard takes its own transition out of B's list and then answers true. The machine
        // must still have the target at hand after the call, because the list no longer holds it.
        root.Transitions.From(b).To(c).Remove();
        return true;
    });
    EXPECT_TRUE(fsm.Update());
    EXPECT_EQ(fsm.StateCurrent(), c.get());
    EXPECT_TRUE(b->TransitionsList().empty());
}

// Four transitions out of one state, some removed from the front or the middle: the guards still
// run in insertion order and the first true one still picks its own target.
TEST(StatePriorityTest, FollowsInsertionOrderThroughRemovals) {
    // One row: the numbers of the transitions to remove, the guard that holds, the state reached
    // and the exact guards asked. With 0 removed and 3 holding, the scan asks g1, g2 and g3 and
    // ends in T3.
    struct Case {
        std::vector<int> removed;
        int holds;  // the guard that is true, -1: none
        const char* reached;
        Strings asked;
    };
    const std::vector<Case> cases = {
        {{}, 2, "T2", {"g0?", "g1?", "g2?"}},
        {{0}, 3, "T3", {"g1?", "g2?", "g3?"}},
        {{1}, 2, "T2", {"g0?", "g2?"}},
        {{0, 1}, -1, "A", {"g2?", "g3?"}},
    };
    for (const Case& c : cases) {
        FSM fsm;
        Journal journal;
        auto& root = fsm.StatesCollection;
        auto a = MakeState(journal, "A");
        root.Add(a, true);
        std::vector<std::shared_ptr<RecordingState>> targets;
        // The transitions keep the guards' addresses. Holding each guard through a unique_ptr
        // keeps those addresses fixed while the vector grows; guards stored by value would move.
        std::vector<std::unique_ptr<Guard>> guards;
        for (int i = 0; i < 4; ++i) {
            targets.push_back(MakeState(journal, "T" + std::to_string(i)));
            root.Add(targets.back());
            // With holds at -1 no index matches, so all guards are false and the machine stays in
            // A.
            guards.push_back(std::make_unique<Guard>(journal, "g" + std::to_string(i), i == c.holds));
            root.Transitions.From(a).To(targets.back()).Set(guards.back().get(), &Guard::Check);
        }
        // Removal goes by target and not by position, so taking out 0 does not shift what 1 means
        // in the row that removes both.
        for (int i : c.removed) root.Transitions.From(a).To(targets[static_cast<std::size_t>(i)]).Remove();
        fsm.Initialize();
        fsm.Update();
        Strings asked;
        // Drops the hook lines and keeps the questions, since this test is about the order of the
        // guards only.
        for (const std::string& line : journal.lines)
            if (line.back() == '?') asked.push_back(line);
        EXPECT_EQ(asked, c.asked) << c.reached;
        EXPECT_EQ(fsm.StateCurrent()->Name, c.reached);
    }
}

TEST_F(StateTest, HierarchicalStateWithoutStartStateCannotBeEntered) {
    auto a = MakeState(journal, "A");
    root.Add(a, true);
    StateHierarchical* empty = root.AddHierarchical("empty");
    root.Transitions.From(a).To(empty).Set(Condition::True());
    fsm.Initialize();
    // Initialize accepts the empty container. The error appears only in the frame that tries to
    // enter it and finds no start state to go down to.
    EXPECT_THROW(fsm.Update(), std::logic_error);
}

}  // namespace
}  // namespace Quillfen::Fsm
